// The script hand-over: the rows go into the automatic tip file, the chosen click script is
// filled with them and saved beside it, and the automation tool Netzlauf is started with the
// filled script and the four parameters as separate arguments (no shell in between).

#include "ui/MainWindow.h"

#include "app/Folders.h"
#include "app/Settings.h"
#include "base/FileAccess.h"
#include "base/MessageTable.h"
#include "platform/Platform.h"
#include "submit/ClickScript.h"
#include "submit/ScriptRefresh.h"
#include "submit/SecretStore.h"
#include "tips/TipFile.h"
#include "ui/CalculationPage.h"
#include "ui/ScriptDialog.h"
#include "ui/TipPage.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QShortcut>

#include <stdexcept>

namespace {

const QString kToolGroup = QStringLiteral("Netzpilot/Settings/");
// The password's key in the secret store; it has no place in the settings file.
const QString kPasswordKey = QStringLiteral("KronLottoText2");

QString toolSetting(const kk::Settings& settings, const char* name) {
    return settings.value((kToolGroup + QLatin1String(name)).toUtf8().constData()).toString();
}

void storeToolSetting(kk::Settings& settings, const char* name, const QString& value) {
    settings.setValue((kToolGroup + QLatin1String(name)).toUtf8().constData(), value);
}

} // namespace

void TForm1::setSecretStore(kk::SecretStore& store) {
    m_secretStore = &store;
}

void TForm1::connectScriptHandOver() {
    m_ownSecretStore = std::make_unique<kk::MemorySecretStore>();
    m_secretStore = m_ownSecretStore.get();
    connectButton("OnlineTipp", &TForm1::OnlineTippClick);
    auto* submit = findChild<QAction*>(QStringLiteral("Abgeben1"));
    Q_ASSERT(submit != nullptr);
    connect(submit, &QAction::triggered, this, &TForm1::OnlineTippClick);
    // The menu item stays hidden, and a hidden action's shortcut does not fire, so Ctrl+G has a
    // shortcut of its own on the window.
    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_G), this);
    shortcut->setObjectName(QStringLiteral("Abgeben1Shortcut"));
    connect(shortcut, &QShortcut::activated, this, &TForm1::OnlineTippClick);
}

void TForm1::OnlineTippClick() {
    m_guard.run([this] {
        if (const std::optional<kk::RepeatedNumber> repeated = kk::firstRepeatedNumber(m_tipPage->sheet())) {
            m_platform.showError(kk::repeatedNumberText(*repeated));
            return;
        }
        const QString tipFolder = m_state.Home + QStringLiteral("Tipps");
        if (!QDir().mkpath(tipFolder)) {
            throw std::runtime_error(kk::text(kk::msg::FolderCannotBeCreated).arg(tipFolder).toStdString());
        }
        m_automaticTipFile = kk::automaticTipFilePath(m_state.Home, m_targetDate->date());
        kk::writeFileAtomically(m_automaticTipFile, kk::tipFileText(m_tipPage->sheet()));
        Scriptstart();
    });
}

void TForm1::Scriptstart() {
    kk::ScriptParameters parameters{
        toolSetting(m_settings, "KronLottoZahl1"), toolSetting(m_settings, "KronLottoText1"),
        toolSetting(m_settings, "KronLottoZahl2"), m_secretStore->read(kPasswordKey).value_or(QString())};

    const std::optional<QString> tool = kk::toolProgram(toolSetting(m_settings, "Path"), kk::helperFolder(m_programDir));
    if (!tool) {
        if (m_platform.askYesNo(kk::text(kk::msg::InstallNetRunnerQuestion),
                                kk::text(kk::msg::InstallNetRunnerTitle))) {
            // The README beside the program tells where the tool comes from and how it is set up.
            m_platform.openDocument(kk::resourceFolder(m_programDir) + QStringLiteral("README.md"));
        }
        return;
    }

    const QString scriptFolder = m_state.Home + QStringLiteral("Script");
    TVKSForm dialog(
        m_platform, scriptFolder,
        [this, scriptFolder](const QString& scriptPath) {
            // The question to the service takes a few seconds at most; the user may end it sooner.
            QProgressDialog waiting(
                kk::text(kk::msg::ScriptRefreshWaiting), kk::text(kk::msg::WaitCancel), 0, 0,
                QApplication::activeModalWidget() ? QApplication::activeModalWidget() : this);
            waiting.setObjectName(QStringLiteral("ScriptRefreshWaiting"));
            waiting.setWindowModality(Qt::ApplicationModal);
            // Shown only when the answer takes longer than a moment; setValue starts that clock.
            waiting.setMinimumDuration(300);
            waiting.setValue(0);
            const kk::RefreshResult result = kk::refreshClickScript(
                m_settings.serviceAddress(), scriptPath, scriptFolder,
                [&waiting](QObject& context, const std::function<void()>& cancel) {
                    QObject::connect(&waiting, &QProgressDialog::canceled, &context, cancel);
                });
            m_statusPanel2->setText(result.note);
        },
        this);
    dialog.LabeledEdit2->setText(parameters.zahl1);
    dialog.LabeledEdit4->setText(parameters.text1);
    dialog.LabeledEdit3->setText(parameters.zahl2);
    dialog.LabeledEdit5->setText(parameters.text2);
    dialog.setPasswordKeptForRunOnly(!m_secretStore->persistent());
    dialog.LabeledEdit1->setEditText(toolSetting(m_settings, "KronLottoScript"));
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }

    const QString script = dialog.LabeledEdit1->currentText();
    parameters = {dialog.LabeledEdit2->text(), dialog.LabeledEdit4->text(), dialog.LabeledEdit3->text(),
                  dialog.LabeledEdit5->text()};
    storeToolSetting(m_settings, "KronLottoScript", script);
    storeToolSetting(m_settings, "KronLottoZahl1", parameters.zahl1);
    storeToolSetting(m_settings, "KronLottoText1", parameters.text1);
    storeToolSetting(m_settings, "KronLottoZahl2", parameters.zahl2);
    m_secretStore->write(kPasswordKey, parameters.text2);
    if (!QFileInfo(script).isFile()) {
        return;
    }

    const QString filled =
        kk::fillClickScript(kk::readClickScript(script), kk::readTipFile(m_automaticTipFile),
                            m_calculationPage->options(), QDir::toNativeSeparators(m_automaticTipFile));
    const QString filledPath = kk::filledScriptPath(m_automaticTipFile, m_platform.today());
    kk::writeFileAtomically(filledPath, filled.toUtf8());
    // The tool's result is not waited for; it runs on its own.
    if (m_platform.startProgram(*tool, kk::toolArguments(filledPath, parameters))) {
        offerToSaveAsPlayed(false);
    }
}
