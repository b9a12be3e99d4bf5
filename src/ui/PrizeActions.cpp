// The window's side of the prize table: the chances panel's button opens the dialog, the settings
// keep what it gives, and the panel and an open systems dialog figure with it at once.

#include "ui/MainWindow.h"

#include "app/Settings.h"
#include "base/MessageTable.h"
#include "platform/Platform.h"
#include "ui/PrizeTableDialog.h"
#include "ui/SheetOddsPanel.h"
#include "ui/TipPage.h"
#include "ui/WheelDialog.h"

#include <QDir>

void TForm1::connectPrizes() {
    kk::SheetOddsPanel* panel = m_tipPage->oddsPanel();
    panel->setPrizeTable(m_settings.prizeTable());
    connect(panel, &kk::SheetOddsPanel::prizeTableRequested, this, &TForm1::editPrizeTable);
}

void TForm1::showPrizeTable(const kk::PrizeTable& table) {
    m_tipPage->oddsPanel()->setPrizeTable(table);
    if (auto* systems = findChild<kk::WheelDialog*>()) {
        systems->setPrizeTable(table);
    }
}

void TForm1::editPrizeTable() {
    m_guard.run([this] {
        const std::optional<kk::PrizeTable> edited = kk::editPrizeTable(this, m_settings.prizeTable());
        if (!edited) {
            return;
        }
        // A table that could not be written still holds for this session: the settings keep it in
        // memory, and the user is told it will be gone at the next start.
        if (!m_settings.setPrizeTable(*edited)) {
            m_platform.showError(
                kk::text(kk::msg::PrizeNotSaved)
                    .arg(QDir::toNativeSeparators(m_settings.fileName()), m_settings.writeProblem()));
        }
        showPrizeTable(*edited);
    });
}
