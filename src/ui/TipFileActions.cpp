// The sheet in files: tip files saved and loaded from the bottom left of the tip page, the
// printable list "Tipp.txt", opened with the desktop's program for text files, and the same list
// in the print preview, for a printer or a PDF file.

#include "ui/MainWindow.h"

#include "base/DayNumber.h"
#include "base/FileAccess.h"
#include "base/MessageTable.h"
#include "platform/Platform.h"
#include "print/PrintDocument.h"
#include "tips/PrintList.h"
#include "tips/TipFile.h"
#include "ui/PrintPreview.h"
#include "ui/TipPage.h"

#include <QAbstractButton>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTextDocument>

namespace {

const QString kTipFileExtension = QStringLiteral("vlt");
const QString kPrintFile = QStringLiteral("Tipp.txt");

} // namespace

void TForm1::connectTipFiles() {
    connectButton("SpeedButton15", &TForm1::SpeedButton15Click);
    connectButton("SpeedButton16", &TForm1::SpeedButton16Click);
    connectButton("BitBtn7", &TForm1::BitBtn7Click);
    connect(m_tipPage->printPreviewButton(), &QAbstractButton::clicked, this, &TForm1::printPreviewClick);
    connectButton("Warenkorb", &TForm1::WarenkorbClick);
}

void TForm1::SpeedButton15Click() {
    m_guard.run([this] {
        kk::FileDialogOptions options;
        options.title = kk::text(kk::msg::SaveTipTitle);
        options.folder = m_state.Home;
        options.fileName = kk::offeredTipFileName(m_targetDate->date());
        options.defaultExtension = kTipFileExtension;
        options.filter = kk::text(kk::msg::TipFileFilter);
        const QString path = m_platform.saveFileName(options);
        if (path.isEmpty()) {
            return;
        }
        kk::writeFileAtomically(path, kk::tipFileText(m_tipPage->sheet()));
    });
}

void TForm1::SpeedButton16Click() {
    m_guard.run([this] {
        kk::FileDialogOptions options;
        options.title = kk::text(kk::msg::LoadTipTitle);
        options.folder = m_state.Home;
        options.fileName = m_lastTipFile;
        options.defaultExtension = kTipFileExtension;
        options.filter = kk::text(kk::msg::TipFileFilter);
        const QString path = m_platform.openFileName(options);
        if (!path.isEmpty()) {
            m_lastTipFile = path;
            m_sheetOrigin = {kk::TicketSource::TipFile, QFileInfo(path).fileName()};
            m_tipPage->SpeedButton11Click();
            const kk::TipFileRows rows = kk::splitTipFile(kk::readTipFile(path));
            // Line k fills row k, locked or not; every text passes the value check of its box.
            for (int row = 0; row < kk::kSheetRows; ++row) {
                for (int box = 0; box < kk::kBoxesPerRow; ++box) {
                    m_tipPage->box(row, box)->setText(
                        rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(box)]);
                }
            }
        }
        goToDate();
    });
}

bool TForm1::openWrittenDocument(const QString& path, const QString& what) {
    const QString shown = QDir::toNativeSeparators(path);
    if (!m_platform.openDocument(path)) {
        // The file is written; only no program took it. Say where it is.
        const QString text = kk::text(kk::msg::WrittenButNotOpened).arg(what, shown);
        m_statusPanel2->setText(text);
        m_platform.showError(text);
        return false;
    }
    m_statusPanel2->setText(kk::text(kk::msg::DocumentOpened).arg(what, shown));
    return true;
}

namespace {

/// A sheet that cannot be printed (a row not complete, a number twice) is said, the same way for
/// the text list and the print preview; true when it was.
template <typename List> bool refusedToPrint(kk::Platform& platform, const List& list) {
    if (const auto* incomplete = std::get_if<kk::IncompleteRow>(&list)) {
        platform.showError(kk::incompleteRowText(*incomplete));
        return true;
    }
    if (const auto* repeated = std::get_if<kk::RepeatedNumber>(&list)) {
        platform.showError(kk::repeatedNumberText(*repeated));
        return true;
    }
    return false;
}

} // namespace

void TForm1::BitBtn7Click() {
    m_guard.run([this] {
        const std::variant<QByteArray, kk::IncompleteRow, kk::RepeatedNumber> list = kk::printList(
            m_tipPage->sheet(), kk::dateFromDayNumber(m_state.Datum1), m_targetDate->date(), messageTable());
        if (refusedToPrint(m_platform, list)) {
            return;
        }
        const QString path = m_state.Home + kPrintFile;
        kk::writeFileAtomically(path, std::get<QByteArray>(list));
        if (openWrittenDocument(path, kk::text(kk::msg::TheTipList))) {
            offerToSaveAsPlayed();
        }
    });
}

void TForm1::printPreviewClick() {
    m_guard.run([this] {
        // The rows, the draw day and the refusals of the text list, from the one rule.
        const std::variant<kk::TipList, kk::IncompleteRow, kk::RepeatedNumber> list = kk::tipList(
            m_tipPage->sheet(), kk::dateFromDayNumber(m_state.Datum1), m_targetDate->date(), messageTable());
        if (refusedToPrint(m_platform, list)) {
            return;
        }
        const std::unique_ptr<QTextDocument> document =
            kk::tipListDocument(std::get<kk::TipList>(list), messageTable());
        kk::showPrintPreview(this, m_platform, m_state.Home + QStringLiteral("Tipps.pdf"), *document);
        offerToSaveAsPlayed();
    });
}
