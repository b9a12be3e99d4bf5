// Text from outside (the draw service's answer, reason phrases, file names, error texts) is shown
// as it came: never as rich text, where a body could bring a clickable link.
#include "WindowFixture.h"

#include "platform/qt/QtPlatform.h"

#include <QInputDialog>
#include <QMessageBox>
#include <QTimer>

#include <functional>
#include <optional>

namespace kk::test {
namespace {

const QString kLinkBody = QStringLiteral("<a href=\"file:///etc/passwd\">x</a>");

/// What the open modal dialog showed: the text formats of its labels and the texts they hold.
struct Seen {
    bool opened = false;
    bool allPlain = true;
    bool bodyLiteral = false;
};

/// Inspects the dialog `call` opens, answers it with `answer`, and reports what it saw.
Seen inspectDialog(const std::function<void()>& call, const std::function<void(QDialog&)>& answer) {
    Seen seen;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            return;
        }
        seen.opened = true;
        if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
            seen.allPlain = box->textFormat() == Qt::PlainText;
        }
        for (const QLabel* label : dialog->findChildren<QLabel*>()) {
            if (label->text() == kLinkBody) {
                seen.bodyLiteral = true;
                seen.allPlain = seen.allPlain && label->textFormat() == Qt::PlainText;
            }
        }
        answer(*dialog);
    });
    call();
    return seen;
}

void press(QDialog& dialog, QMessageBox::StandardButton button) {
    auto* box = qobject_cast<QMessageBox*>(&dialog);
    if (box == nullptr || box->button(button) == nullptr) {
        ADD_FAILURE() << "no message box with that button";
        dialog.reject();
        return;
    }
    box->button(button)->click();
}

TEST(PlainTextTest, ThePlatformsBoxesShowTheirTextsAsPlainText) {
    QtPlatform platform;
    std::optional<bool> yes;
    std::optional<QString> typed;
    struct Case {
        const char* name;
        std::function<void()> call;
        std::function<void(QDialog&)> answer;
    };
    const Case cases[] = {
        {"message", [&] { platform.showMessage(kLinkBody, QStringLiteral("Titel")); },
         [](QDialog& d) {
             press(d, QMessageBox::Ok);
         }},
        {"error", [&] { platform.showError(kLinkBody); },
         [](QDialog& d) {
             press(d, QMessageBox::Ok);
         }},
        {"question answered Yes", [&] { yes = platform.askYesNo(kLinkBody, QStringLiteral("Titel")); },
         [](QDialog& d) {
             press(d, QMessageBox::Yes);
         }},
        {"input box",
         [&] { typed = platform.inputBox(QStringLiteral("Titel"), kLinkBody, QStringLiteral("7")); },
         [](QDialog& d) {
             d.accept();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Seen seen = inspectDialog(c.call, c.answer);
        EXPECT_TRUE(seen.opened);
        EXPECT_TRUE(seen.bodyLiteral) << "the text is shown unchanged";
        EXPECT_TRUE(seen.allPlain);
    }
    EXPECT_EQ(yes, true);
    EXPECT_EQ(typed, QStringLiteral("7"));

    // No is still no, and so is a box closed without a button.
    inspectDialog([&] { yes = platform.askYesNo(kLinkBody, QString()); },
                  [](QDialog& d) { press(d, QMessageBox::No); });
    EXPECT_EQ(yes, false);
    yes.reset();
    inspectDialog([&] { yes = platform.askYesNo(kLinkBody, QString()); }, [](QDialog& d) { d.reject(); });
    EXPECT_EQ(yes, false);
}

using PlainTextWindowTest = WindowTest;

TEST_F(PlainTextWindowTest, LabelsThatShowOutsideTextArePlainText) {
    open();
    QStringList names = {"StatusBar1Panel1", "StatusBar1Panel2", "Label29", "Label35", "Label13",
                         "Losnummer",        "Label43",          "Label44", "Label52"};
    for (const SheetRowNames& row : sheetRowNames()) {
        names << row.label << row.hitLabel << row.sumLabel;
    }
    for (const QString& name : names) {
        EXPECT_EQ(label(name)->textFormat(), Qt::PlainText) << name.toStdString();
    }
}

} // namespace
} // namespace kk::test
