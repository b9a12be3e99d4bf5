/*
 * Finds the controls of windows whose captions and hints come from language files, and reads or
 * sets those texts according to each control's kind. translatableControls walks a window's
 * children in creation order and skips tagged subtrees and nested windows. applyLanguage matches
 * each control against the list file's entries and sets its texts from the language lines.
 * listFileOf, designLanguageFileOf and scopeFileOf write files from the same walk and filter, so
 * their entries line up control by control. Controls given a program caption carry a message-table
 * row and take their text from the current table.
 */
#include "ui/LanguageSwitch.h"

#include "base/MessageTable.h"
#include "lang/LanguageFiles.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QVariant>

#include <algorithm>

namespace kk {

// A nonzero tag takes the control and everything under it out of the language walk. tagOf reads 0
// for a control that was never tagged.
void setTag(QObject* control, int tag) {
    control->setProperty(kTagProperty, tag);
}

int tagOf(const QObject* control) {
    return control->property(kTagProperty).toInt();
}

namespace {

// Holds the message-table row of a program caption, so the caption can be set again after the
// table changes.
constexpr const char* kMessageRowProperty = "kkMessageRow";

void showProgramCaption(QObject* control) {
    const QVariant row = control->property(kMessageRowProperty);
    // Controls without a stored row are left alone, and of those with one only actions and buttons
    // are set.
    if (!row.isValid()) {
        return;
    }
    if (auto* action = qobject_cast<QAction*>(control)) {
        action->setText(text(row.toInt()));
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        button->setText(text(row.toInt()));
    }
}

} // namespace

// The tag keeps language files off this caption. The text comes from the row now and again on each
// refresh.
void setProgramCaption(QObject* control, int messageRow) {
    setTag(control, kTagProgramText);
    control->setProperty(kMessageRowProperty, messageRow);
    showProgramCaption(control);
}

void refreshProgramCaptions(QObject* root) {
    // The root is handled by itself, because findChildren returns only descendants.
    showProgramCaption(root);
    for (QObject* child : root->findChildren<QObject*>()) {
        showProgramCaption(child);
    }
}

namespace {

// The tab widget a page belongs to: pages live in the tab widget's own stacked widget.
QTabWidget* tabWidgetOf(const QWidget* page) {
    auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget());
    // A page whose stack is not inside a tab widget gets null and counts as no tab page.
    return stack != nullptr ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
}

// The checks run in this order: actions first, then windows, then tab pages, so a window or a tab
// page takes that kind whatever its class. Other classes get no kind and are not listed.
std::optional<ControlKind> kindOf(QObject* object) {
    if (qobject_cast<QAction*>(object) != nullptr) {
        return ControlKind::MenuItem;
    }
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr) {
        return std::nullopt;
    }
    if (widget->isWindow()) {
        return ControlKind::Window;
    }
    if (tabWidgetOf(widget) != nullptr) {
        return ControlKind::TabPage;
    }
    if (qobject_cast<QLabel*>(widget) != nullptr || qobject_cast<QAbstractButton*>(widget) != nullptr ||
        qobject_cast<QGroupBox*>(widget) != nullptr) {
        return ControlKind::Text;
    }
    if (qobject_cast<QLineEdit*>(widget) != nullptr || qobject_cast<QAbstractSpinBox*>(widget) != nullptr ||
        qobject_cast<QPlainTextEdit*>(widget) != nullptr || qobject_cast<QTextEdit*>(widget) != nullptr) {
        return ControlKind::EditBox;
    }
    return std::nullopt;
}

bool isNamed(const QObject* object) {
    const QString name = object->objectName();
    // Unnamed objects and Qt's own helper objects (named with the qt_ prefix) have no entry to
    // match.
    return !name.isEmpty() && !name.startsWith(QLatin1String("qt_"));
}

// The children of `object` in the order they were made. Showing a page of a stack (a tab page)
// raises it, which moves it to the end of its parent's children; the stack keeps its pages in the
// order they were added.
QObjectList childrenInCreationOrder(QObject* object) {
    QObjectList children = object->children();
    if (auto* stack = qobject_cast<QStackedWidget*>(object)) {
        // Pages sort by their index in the stack. Other children take count() and land after every
        // page, and stable_sort keeps them in their own order. For example, children [page at
        // index 1, page at index 0] become [index 0, index 1].
        std::stable_sort(children.begin(), children.end(), [stack](QObject* a, QObject* b) {
            const auto place = [stack](QObject* child) {
                auto* page = qobject_cast<QWidget*>(child);
                const int index = page != nullptr ? stack->indexOf(page) : -1;
                return index >= 0 ? index : stack->count();
            };
            return place(a) < place(b);
        });
    }
    return children;
}

// Depth-first, with each parent listed before its children, so the entries follow the design's
// order.
void collect(QObject* object, const QString& windowName, QList<TranslatableControl>& controls) {
    for (QObject* child : childrenInCreationOrder(object)) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget != nullptr && widget->isWindow()) {
            continue; // a window of its own, walked by itself
        }
        // A tagged control's whole subtree is skipped.
        if (tagOf(child) != 0) {
            continue; // neither it nor what it holds is the language's
        }
        if (isNamed(child)) {
            if (const auto kind = kindOf(child)) {
                controls.append({child, windowName, child->objectName(), *kind});
            }
        }
        // Unnamed children and children of no known kind are not listed, but their own children
        // are still walked.
        collect(child, windowName, controls);
    }
}

void setCaption(const TranslatableControl& control, const QString& caption) {
    QObject* object = control.control;
    switch (control.kind) {
    case ControlKind::MenuItem:
        static_cast<QAction*>(object)->setText(caption);
        break;
    case ControlKind::Window:
        static_cast<QWidget*>(object)->setWindowTitle(caption);
        break;
    case ControlKind::TabPage: {
        auto* page = static_cast<QWidget*>(object);
        QTabWidget* tabs = tabWidgetOf(page);
        // Tab pages keep their caption on the tab widget's bar, addressed by the page's index.
        tabs->setTabText(tabs->indexOf(page), caption);
        break;
    }
    case ControlKind::Text:
        if (auto* label = qobject_cast<QLabel*>(object)) {
            label->setText(caption);
        } else if (auto* button = qobject_cast<QAbstractButton*>(object)) {
            button->setText(caption);
        } else if (auto* group = qobject_cast<QGroupBox*>(object)) {
            group->setTitle(caption);
        }
        break;
    case ControlKind::EditBox:
        // An edit box returns before the LanguageChange event below, because nothing of it has
        // changed.
        return; // its text is the user's
    }
    // Whatever sits on the caption (a spinner on its blanks) follows the new text.
    QEvent changed(QEvent::LanguageChange);
    // The event is sent after the new text is set, so whatever reacts to it sees the new caption.
    QCoreApplication::sendEvent(object, &changed);
}

void setHint(const TranslatableControl& control, const QString& hint) {
    QObject* object = control.control;
    switch (control.kind) {
    case ControlKind::MenuItem:
        static_cast<QAction*>(object)->setStatusTip(hint);
        break;
    case ControlKind::TabPage: {
        auto* page = static_cast<QWidget*>(object);
        QTabWidget* tabs = tabWidgetOf(page);
        tabs->setTabToolTip(tabs->indexOf(page), hint);
        break;
    }
    default:
        // Windows, text controls and edit boxes take their hint as a tool tip.
        static_cast<QWidget*>(object)->setToolTip(hint);
        break;
    }
}

// The controls the files name: those with a caption or a hint to translate. A control without
// either (an icon button without a hint, a label the program fills) needs no entry.
QList<TranslatableControl> translatedControls(const QList<QWidget*>& windows) {
    QList<TranslatableControl> controls;
    for (QWidget* window : windows) {
        for (const TranslatableControl& control : translatableControls(window)) {
            // A control with neither a caption nor a hint is left out of all three written files,
            // so the files stay parallel line for line.
            if (!captionOf(control).isEmpty() || !hintOf(control).isEmpty()) {
                controls.append(control);
            }
        }
    }
    return controls;
}

} // namespace

QList<TranslatableControl> translatableControls(QWidget* window) {
    QList<TranslatableControl> controls;
    // A tag or a missing name keeps only the window's own entry out. Its children are still
    // collected. The window's entry has an empty window name.
    if (tagOf(window) == 0 && isNamed(window)) {
        controls.append({window, QString(), window->objectName(), ControlKind::Window});
    }
    collect(window, window->objectName(), controls);
    return controls;
}

QString captionOf(const TranslatableControl& control) {
    QObject* object = control.control;
    switch (control.kind) {
    case ControlKind::Window:
        return static_cast<QWidget*>(object)->windowTitle();
    case ControlKind::TabPage: {
        auto* page = static_cast<QWidget*>(object);
        QTabWidget* tabs = tabWidgetOf(page);
        return tabs->tabText(tabs->indexOf(page));
    }
    case ControlKind::MenuItem:
    case ControlKind::Text:
        return captionText(object);
    case ControlKind::EditBox:
        // An edit box reports its hint in place of a caption, because its text is the user's.
        return hintOf(control);
    }
    return {};
}

QString captionText(const QObject* control) {
    if (const auto* action = qobject_cast<const QAction*>(control)) {
        return action->text();
    }
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        return label->text();
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
        return button->text();
    }
    if (const auto* group = qobject_cast<const QGroupBox*>(control)) {
        return group->title();
    }
    return {};
}

QString hintOf(const TranslatableControl& control) {
    QObject* object = control.control;
    switch (control.kind) {
    case ControlKind::MenuItem:
        return static_cast<QAction*>(object)->statusTip();
    case ControlKind::TabPage: {
        auto* page = static_cast<QWidget*>(object);
        QTabWidget* tabs = tabWidgetOf(page);
        return tabs->tabToolTip(tabs->indexOf(page));
    }
    default:
        return static_cast<QWidget*>(object)->toolTip();
    }
}

int applyLanguage(const QList<QWidget*>& windows, const QStringList& listLines, const QStringList& languageLines) {
    EntryFinder finder(listLines);
    int changed = 0;
    for (QWidget* window : windows) {
        // When the window has entries, the search starts from its first entry in the list file.
        if (const auto first = finder.firstEntryOf(window->objectName())) {
            finder.setSearchStart(*first);
        }
        for (const TranslatableControl& control : translatableControls(window)) {
            const auto entry = finder.find(control.window, control.name);
            if (!entry) {
                continue;
            }
            const EntryTexts texts = entryTexts(languageLines, *entry);
            // An edit box keeps its text and takes only its hint. A caption or hint the entry
            // lacks leaves that text as it is.
            if (texts.caption && control.kind != ControlKind::EditBox) {
                setCaption(control, *texts.caption);
            }
            if (texts.hint) {
                setHint(control, *texts.hint);
            }
            // Each control that found an entry counts, even when the entry set nothing.
            ++changed;
        }
    }
    return changed;
}

QStringList listFileOf(const QList<QWidget*>& windows) {
    QStringList lines;
    // Each control adds five lines: window, name, caption, hint, then 1 for a menu item or 0 for
    // anything else.
    for (const TranslatableControl& control : translatedControls(windows)) {
        // The fifth line is the character set of the design's font; loading does not read it.
        lines << control.window << control.name << captionOf(control) << hintOf(control)
              << (control.kind == ControlKind::MenuItem ? QStringLiteral("1") : QStringLiteral("0"));
    }
    return lines;
}

QStringList designLanguageFileOf(const QList<QWidget*>& windows) {
    QStringList lines;
    // Two lines per control, caption then hint, in the same order as listFileOf.
    for (const TranslatableControl& control : translatedControls(windows)) {
        lines << captionOf(control) << hintOf(control);
    }
    return lines;
}

namespace {

// The window and the tab pages `widget` lies on, outermost first: "Form1/TabSheet6/TabSheet9".
QString scopeOfWidget(const QWidget* widget, const QString& windowName) {
    QStringList pages;
    // Only ancestors that are tab pages add a step, and prepending puts the outermost first.
    for (const QWidget* at = widget; at != nullptr && !at->isWindow(); at = at->parentWidget()) {
        if (tabWidgetOf(at) != nullptr) {
            pages.prepend(at->objectName());
        }
    }
    pages.prepend(windowName);
    return pages.join(QLatin1Char('/'));
}

QString scopeOf(const TranslatableControl& control) {
    // A window's own entry has an empty window name, so its name stands in for it.
    const QString window = control.window.isEmpty() ? control.name : control.window;
    switch (control.kind) {
    case ControlKind::Window:
        return window;
    case ControlKind::MenuItem: {
        auto* action = static_cast<QAction*>(control.control);
        if (!action->isVisible()) {
            // A hidden action shows nowhere and gets the scope "-".
            return QStringLiteral("-");
        }
        // An item of the menu bar is live in the whole window, one of a drop-down menu only while
        // that menu is open, one of a tool bar where the tool bar is.
        const QObjectList holders = action->associatedObjects();
        for (QObject* holder : holders) {
            if (qobject_cast<QMenuBar*>(holder) != nullptr) {
                return window;
            }
        }
        for (QObject* holder : holders) {
            // Unnamed menus are passed over. The first named menu or non-menu widget among the
            // holders decides the scope, and the window is the fallback.
            if (auto* menu = qobject_cast<QMenu*>(holder); menu != nullptr && !menu->objectName().isEmpty()) {
                return window + QStringLiteral("/menu:") + menu->objectName();
            }
            if (auto* widget = qobject_cast<QWidget*>(holder);
                widget != nullptr && qobject_cast<QMenu*>(holder) == nullptr) {
                return scopeOfWidget(widget, window);
            }
        }
        return window;
    }
    case ControlKind::TabPage: {
        // A page's caption is on the tab bar of its tab widget.
        auto* page = static_cast<QWidget*>(control.control);
        // The scope is the tab widget's, not the page's own, so a page is not placed inside
        // itself.
        return scopeOfWidget(tabWidgetOf(page), window);
    }
    case ControlKind::Text:
    case ControlKind::EditBox:
        return scopeOfWidget(static_cast<QWidget*>(control.control), window);
    }
    return window;
}

} // namespace

QStringList scopeFileOf(const QList<QWidget*>& windows) {
    QStringList lines;
    for (const TranslatableControl& control : translatedControls(windows)) {
        // One scope line per control, parallel to the list and language files.
        lines << scopeOf(control);
    }
    return lines;
}

} // namespace kk
