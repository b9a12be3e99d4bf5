/*
 * Lets the user pick a click script and fill in the four parameters that are handed over with it.
 * The constructor builds the widgets. Each time the dialog is shown, showEvent runs FormShow,
 * which rebuilds the script list from the `*.vks` files in the script folder and keeps whatever
 * text was already in the edit. The browse button puts a path into the same edit. OK runs the
 * refresh callback with that text and then accepts. Every way of closing passes through done,
 * which first runs FormClose so that both number fields always hold some text.
 */
#include "ui/ScriptDialog.h"

#include "base/MessageTable.h"
#include "platform/Platform.h"

#include "ui/LanguageSwitch.h"
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Sized in pixels rather than points, so the given number is the text height in pixels on any
// screen.
QFont arial(int pixels) {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixels);
    return font;
}

} // namespace

TVKSForm::TVKSForm(kk::Platform& platform, const QString& scriptFolder,
                   std::function<void(const QString& scriptPath)> refresh, QWidget* parent)
    : QDialog(parent), m_platform(platform), m_scriptFolder(scriptFolder), m_refresh(std::move(refresh)) {
    setObjectName(QStringLiteral("TVKSForm"));
    setWindowTitle(QStringLiteral("Script für Zahlenübergabe auswählen!"));
    setFont(arial(13));

    auto* heading = new QLabel(QStringLiteral("Velmars Click-Script File"), this);
    heading->setObjectName(QStringLiteral("Label1"));
    // The combo is editable but uses NoInsert, so a typed path is never added as an item. The list
    // therefore holds only what the last FormShow found in the folder.
    LabeledEdit1 = new QComboBox(this);
    LabeledEdit1->setObjectName(QStringLiteral("LabeledEdit1"));
    LabeledEdit1->setEditable(true);
    LabeledEdit1->setMinimumWidth(362);
    LabeledEdit1->setInsertPolicy(QComboBox::NoInsert);
    auto* browse = new QToolButton(this);
    browse->setObjectName(QStringLiteral("BitBtn1"));
    browse->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    connect(browse, &QToolButton::clicked, this, &TVKSForm::BitBtn1Click);

    auto* parameters = new QLabel(QStringLiteral("Parameter "), this);
    parameters->setObjectName(QStringLiteral("Label2"));
    // Builds a parameter edit with its starting text and object name; the value is read as UTF-8.
    auto edit = [this](const char* name, const char* value) {
        auto* box = new QLineEdit(QString::fromUtf8(value), this);
        box->setObjectName(QLatin1String(name));
        box->setFont(arial(11));
        return box;
    };
    LabeledEdit2 = edit("LabeledEdit2", "0");
    LabeledEdit3 = edit("LabeledEdit3", "0");
    LabeledEdit4 = edit("LabeledEdit4", "Login");
    LabeledEdit5 = edit("LabeledEdit5", "pass");
    LabeledEdit5->setEchoMode(QLineEdit::Password);
    m_passwordNote = new QLabel(QStringLiteral("wird nur bis zum Programmende behalten"), this);
    m_passwordNote->setObjectName(QStringLiteral("PasswordNote"));
    m_passwordNote->setFont(arial(11));
    // Stays hidden until setPasswordKeptForRunOnly(true) is called.
    m_passwordNote->setVisible(false);

    auto* cancel = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton),
                                   QStringLiteral("&Abbrechen"), this);
    cancel->setObjectName(QStringLiteral("BitBtn3"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_ok = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("BitBtn2"));
    // As the default button, Enter in any edit presses OK, so the refresh runs just as it does on
    // a click.
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &TVKSForm::BitBtn2Click);

    auto* script = new QHBoxLayout;
    script->addWidget(LabeledEdit1, 1);
    script->addWidget(browse);

    auto* form = new QGridLayout;
    auto label = [this](const char* text) {
        auto* caption = new QLabel(QString::fromUtf8(text), this);
        caption->setFont(arial(11));
        // The names of the script's parameters, the same in every language.
        kk::setTag(caption, kk::kTagProgramText);
        return caption;
    };
    form->addWidget(label("ZAHL1"), 0, 0);
    form->addWidget(LabeledEdit2, 1, 0);
    form->addWidget(label("ZAHL2"), 0, 1);
    form->addWidget(LabeledEdit3, 1, 1);
    form->addWidget(label("TEXT1"), 0, 2);
    form->addWidget(LabeledEdit4, 1, 2);
    form->addWidget(label("TEXT2"), 0, 3);
    form->addWidget(LabeledEdit5, 1, 3);
    form->addWidget(m_passwordNote, 2, 3);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(m_ok);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(heading);
    layout->addLayout(script);
    layout->addWidget(parameters);
    layout->addLayout(form);
    layout->addLayout(buttons);
    // The dialog takes its layout's size and cannot be resized; when the password note is shown,
    // the dialog grows to fit it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TVKSForm::setPasswordKeptForRunOnly(bool runOnly) {
    m_passwordNote->setVisible(runOnly);
}

void TVKSForm::showEvent(QShowEvent* event) {
    // The list is refilled on every show, not only the first, so scripts added to the folder
    // between two showings appear.
    QDialog::showEvent(event);
    FormShow();
}

void TVKSForm::done(int result) {
    // Runs before the base class closes the dialog, for OK, Cancel and Escape alike, so the number
    // fields are already filled in when the caller reads them.
    FormClose();
    QDialog::done(result);
}

void TVKSForm::FormShow() {
    // Read before the list is cleared so that a choice from an earlier showing, or a typed path,
    // survives the rebuild.
    const QString remembered = LabeledEdit1->currentText();
    LabeledEdit1->clear();
    const QDir folder(m_scriptFolder);
    // Sorted by name, so the list and the script proposed do not depend on the file system.
    const QStringList names = folder.entryList({QStringLiteral("*.vks")}, QDir::Files, QDir::Name);
    for (const QString& name : names) {
        // Stored as cleaned absolute paths, the same form that BitBtn1Click produces, so a browsed
        // choice and a listed one look alike.
        LabeledEdit1->addItem(QDir::cleanPath(folder.absoluteFilePath(name)));
    }
    QString chosen = remembered;
    // For example, with an empty edit and a.vks and b.vks in the folder, b.vks is proposed. With
    // an empty folder and an empty edit, the edit stays empty.
    if (chosen.isEmpty() && LabeledEdit1->count() > 0) {
        chosen = LabeledEdit1->itemText(LabeledEdit1->count() - 1);
    }
    LabeledEdit1->setEditText(chosen);
}

void TVKSForm::BitBtn1Click() {
    kk::FileDialogOptions options;
    options.title = windowTitle();
    options.folder = m_scriptFolder;
    options.defaultExtension = QStringLiteral("vks");
    options.filter = kk::text(kk::msg::ClickScriptFilter);
    const QString path = m_platform.openFileName(options);
    // An empty path from the file dialog leaves the edit as it was.
    if (!path.isEmpty()) {
        // A relative path is resolved against the script folder; an absolute one is kept as is.
        LabeledEdit1->setEditText(QDir::cleanPath(QDir(m_scriptFolder).absoluteFilePath(path)));
    }
}

void TVKSForm::BitBtn2Click() {
    if (m_refresh) {
        // The refresh waits for the service in a local event loop; a second OK meanwhile must not
        // start another one.
        m_ok->setEnabled(false);
        // The callback gets the edit's text, which may be a path typed by hand and not in the
        // list.
        m_refresh(LabeledEdit1->currentText());
        m_ok->setEnabled(true);
    }
    // The dialog is accepted whether or not a refresh callback was given.
    accept();
}

void TVKSForm::FormClose() {
    // Only ZAHL1 and ZAHL2 are filled in; the TEXT fields may stay empty. Text made only of spaces
    // is not empty and is kept.
    for (QLineEdit* number : {LabeledEdit2, LabeledEdit3}) {
        if (number->text().isEmpty()) {
            number->setText(QStringLiteral("0"));
        }
    }
}
