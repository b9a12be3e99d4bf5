#pragma once

#include "DrawFixtures.h"
#include "FakePlatform.h"

#include "app/Settings.h"
#include "base/DayNumber.h"
#include "base/SheetLayout.h"
#include "ui/MainWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTcpServer>
#include <QTcpSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace kk::test {

/// A draw service on a free loopback port that takes every request and never answers: whatever
/// waits for it keeps waiting until it gives up or is stopped.
class SilentService {
public:
    SilentService() {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection,
                         [this] { m_held.emplace_back(m_server.nextPendingConnection()); });
    }
    /// "http://127.0.0.1:PORT/"; empty when no port could be had.
    QString address() const {
        return m_server.isListening() ? QStringLiteral("http://127.0.0.1:%1/").arg(m_server.serverPort())
                                      : QString();
    }

private:
    QTcpServer m_server;
    std::vector<std::unique_ptr<QTcpSocket>> m_held;
};

/// Three draws of January 2017, Saturday, Wednesday, Saturday.
/// The text of a printed PDF, as pdftotext reads it in its layout, blanks run together.
inline QString pdfText(const QString& pdf) {
    QProcess process;
    process.start(QStringLiteral(KK_PDFTOTEXT), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(process.waitForFinished(60000));
    return QString::fromUtf8(process.readAllStandardOutput()).simplified();
}

inline std::vector<TZiehung> januaryDraws() {
    return {
        draw(QDate(2017, 1, 7), {3, 11, 37, 52, 69}, 5, 2),
        draw(QDate(2017, 1, 11), {3, 9, 17, 50, 61}, 7, 3),
        draw(QDate(2017, 1, 14), {1, 2, 4, 8, 16}, 26, 10),
    };
}

/// A main window on a temporary program folder, answered by the fake platform.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        settings = std::make_unique<Settings>(folder.filePath(QStringLiteral("settings.ini")));
        // The window runs the draw update when it is first shown; no test talks to a service
        // unless it sets an address of its own.
        settings->setValue("ServiceAddress", QString());
    }

    TForm1& open() {
        window = std::make_unique<TForm1>(platform, *settings, folder.path());
        return *window;
    }

    /// Shows the window and waits until it is active (which runs go to date once).
    void showActive() {
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    QString databasePath() const { return folder.filePath(QStringLiteral("Kronkugel.dat")); }

    template <typename T> T* find(const QString& name) const {
        T* widget = window->findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }
    QLabel* label(const QString& name) const { return find<QLabel>(name); }
    QString text(const QString& labelName) const { return label(labelName)->text(); }
    void click(const QString& buttonName) const { find<QAbstractButton>(buttonName)->click(); }

    QLineEdit* box(int row, int column) const {
        return find<QLineEdit>(
            sheetRowNames()[static_cast<std::size_t>(row)].boxes[static_cast<std::size_t>(column)]);
    }
    QLabel* hitLabel(int row) const { return label(sheetRowNames()[static_cast<std::size_t>(row)].hitLabel); }
    QLabel* sumLabel(int row) const { return label(sheetRowNames()[static_cast<std::size_t>(row)].sumLabel); }
    QLabel* rowLabel(int row) const { return label(sheetRowNames()[static_cast<std::size_t>(row)].label); }

    void setRow(int row, const QStringList& texts) const {
        for (int c = 0; c < texts.size(); ++c) {
            box(row, c)->setText(texts[c]);
        }
    }
    QStringList rowTexts(int row) const {
        QStringList texts;
        for (int c = 0; c < kBoxesPerRow; ++c) {
            texts << box(row, c)->text();
        }
        return texts;
    }

    QDate targetDate() const { return find<QDateEdit>(QStringLiteral("DateTimePicker1"))->date(); }
    void setTargetDate(const QDate& date) const {
        find<QDateEdit>(QStringLiteral("DateTimePicker1"))->setDate(date);
    }

    QTemporaryDir folder;
    FakePlatform platform;
    std::unique_ptr<Settings> settings;
    std::unique_ptr<TForm1> window;
};

} // namespace kk::test
