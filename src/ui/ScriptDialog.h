#pragma once

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kk {
class Platform;
}

/// The script dialog of the hand-over: the click script to run (a list of the scripts in the
/// script folder, editable) and the four parameters of the automation tool. TEXT2 is the portal
/// password: its edit shows dots, and a note beside it says when it is kept only until the
/// program ends.
class TVKSForm : public QDialog {
    Q_OBJECT
public:
    /// `scriptFolder` is where FormShow lists the scripts and the browse dialog starts. `refresh`
    /// runs when OK is pressed, with the chosen script's path, before the dialog closes.
    TVKSForm(kk::Platform& platform, const QString& scriptFolder,
             std::function<void(const QString& scriptPath)> refresh, QWidget* parent = nullptr);

    QComboBox* LabeledEdit1 = nullptr; ///< full path of the click script
    QLineEdit* LabeledEdit2 = nullptr; ///< ZAHL1
    QLineEdit* LabeledEdit3 = nullptr; ///< ZAHL2
    QLineEdit* LabeledEdit4 = nullptr; ///< TEXT1
    QLineEdit* LabeledEdit5 = nullptr; ///< TEXT2, the password

    /// Shows or hides the note that TEXT2 is kept only until the program ends.
    void setPasswordKeptForRunOnly(bool runOnly);

public Q_SLOTS:
    /// Lists the scripts of the script folder; an empty choice becomes the last one listed.
    void FormShow();
    /// Lets the user browse for a script.
    void BitBtn1Click();
    /// OK: refreshes the chosen script from the maker's service, then closes with OK.
    void BitBtn2Click();
    /// An empty ZAHL1 or ZAHL2 becomes "0".
    void FormClose();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    kk::Platform& m_platform;
    QString m_scriptFolder;
    std::function<void(const QString&)> m_refresh;
    QPushButton* m_ok = nullptr;
    QLabel* m_passwordNote = nullptr;
};
