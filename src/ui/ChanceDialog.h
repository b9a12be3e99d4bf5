#pragma once

#include "stats/ChanceComparison.h"

#include <QDialog>
#include <QPixmap>

class QPushButton;
class QTableWidget;
class QWidget;

namespace kk {

class Platform;

/// "Vergleich mit dem Zufall": what fair draws would have given the rows of a back-test, beside
/// its report. It shows a computed comparison and never computes one: a table with one line per
/// class, one small chart per class (the observed count as a bar, the 95 % band of fair histories
/// as a box with the expectation as its middle line, each on its own scale so the rare classes
/// read as well as the common ones), and the verdict on the mean number of main hits.
class ChanceDialog : public QDialog {
    Q_OBJECT
public:
    /// `note` is shown above everything when not empty (e.g. which weeks were not counted);
    /// `unit` says what one comparison is (a checked row or a pair of draws).
    ChanceDialog(const ChanceComparison& comparison, const QString& note, ChanceUnit unit, Platform& platform,
                 QWidget* parent = nullptr);

    /// The picture "Als Bild speichern…" writes: the verdict line and the charts.
    QPixmap picture() const;

    /// Asks for a PNG file and writes the picture there; a failure is reported as an error box.
    void savePicture();

private:
    Platform& m_platform;
    QWidget* m_picture = nullptr;
    QTableWidget* m_table = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_close = nullptr;
};

} // namespace kk
