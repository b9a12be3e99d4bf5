#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QObject;
class QWidget;

namespace kk {

/// The "tag" of a control: a control with a non-zero tag is never changed by loading a language.
inline constexpr const char* kTagProperty = "tag";
/// The language names of the menu keep their own spelling in every language.
inline constexpr int kTagLanguageName = 1;
/// Texts the program fills in as it runs (a draw line, a count, a result): a language file would
/// only overwrite them with a stale caption.
inline constexpr int kTagProgramText = 2;
/// The vertical side texts and the tip-sheet boxes.
inline constexpr int kTagSheet = 8;

void setTag(QObject* control, int tag);
int tagOf(const QObject* control);

/// Gives `control` (a button or a menu item) the caption of message table row `messageRow`, and
/// keeps it that row's: refreshProgramCaptions() sets it again from the table in force. The
/// language files leave it alone (kTagProgramText).
void setProgramCaption(QObject* control, int messageRow);
/// Sets the caption of every control under `root` (and of `root`) that setProgramCaption() gave
/// one, from the message table in force: after a language switch.
void refreshProgramCaptions(QObject* root);

/// What a language entry changes of a control.
enum class ControlKind {
    MenuItem,  ///< caption and hint (status tip)
    Text,      ///< label, button, check box, radio button, group box: caption and hint
    TabPage,   ///< the tab's caption and hint
    Window,    ///< a window's title and hint
    EditBox,   ///< only the hint: its text is the user's
};

/// A control that a language entry can change: its window's name ("" for a window itself), its
/// own name and its kind.
struct TranslatableControl {
    QObject* control = nullptr;
    QString window;
    QString name;
    ControlKind kind = ControlKind::Text;
};

/// The translatable controls of `window`, in walk order: the window itself, then every object it
/// holds, depth first in creation order. Windows inside it (its dialogs) are walked on their own;
/// controls with a non-zero tag, without a name or of no translatable kind are left out.
QList<TranslatableControl> translatableControls(QWidget* window);

QString captionOf(const TranslatableControl& control);
/// The caption of a menu item, label, button or group box, whatever its tag; empty for others.
QString captionText(const QObject* control);
QString hintOf(const TranslatableControl& control);

/// Applies a language file to the controls of `windows`, walked in order. Each control is looked
/// up in the list (lines of the list file, EntryFinder); the search start of a window is its own
/// first entry when the list has one. A matched entry sets the caption (not of an edit box) and
/// the hint, each only when the language file has its line. Returns how many controls changed.
int applyLanguage(const QList<QWidget*>& windows, const QStringList& listLines, const QStringList& languageLines);

/// The list file of `windows` as built (five lines per control) and the German language file of
/// their design texts (two lines per control): the files the translators start from.
QStringList listFileOf(const QList<QWidget*>& windows);
QStringList designLanguageFileOf(const QList<QWidget*>& windows);
/// The shortcut scope of every entry of listFileOf(windows), one line each (scopeFilePath): where
/// the control's shortcut letter is live.
QStringList scopeFileOf(const QList<QWidget*>& windows);

} // namespace kk
