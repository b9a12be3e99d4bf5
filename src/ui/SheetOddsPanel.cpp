/*
 * Shows, for the played rows, the odds of each hit class, the chance of three or more hits and the
 * expected return per row by a prize table. setRows starts a count on a background task, tagged
 * with a generation number and a shared cancel flag. finish takes the result back on the window's
 * thread and uses it only if it belongs to the latest generation. showOdds writes every label from
 * the odds on show, m_shown, and from m_prizes. fitReturnLine keeps the return line's height equal
 * to its wrapped text. stopCount cancels and waits for the running count; it runs before each new
 * count and in the destructor.
 */
#include "ui/SheetOddsPanel.h"

#include "base/MessageTable.h"
#include "stats/ChanceComparison.h"
#include "ui/LanguageSwitch.h"

#include <QGridLayout>
#include <QLabel>
#include <QTimer>

#include <cmath>
#include <exception>

namespace kk {

namespace {

bool sameRows(const std::vector<PlayedRow>& a, const std::vector<PlayedRow>& b) {
    // The four-iterator std::equal treats sheets of different lengths as different. Only the main
    // and bonus numbers are compared.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const PlayedRow& x, const PlayedRow& y) {
        return x.main == y.main && x.bonus == y.bonus;
    });
}

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, int tag, Qt::Alignment alignment) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    // Plain text so that no caption is read as markup. Labels are always centred vertically, and a
    // tag of 0 means no tag is set.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(alignment | Qt::AlignVCenter);
    if (tag != 0) {
        setTag(label, tag);
    }
    return label;
}

/// Rows per draw with two significant digits; below a thousandth as a power of ten ("4,1·10⁻⁸"),
/// which keeps the column narrow.
QString rowsPerDrawText(double rows) {
    // Zero or negative rows show as "0".
    if (rows <= 0) {
        return QStringLiteral("0");
    }
    if (rows >= 0.001) {
        return expectedText(rows);
    }
    // For example, 9.96e-5: the floor of log10 is -5 and the mantissa is 9.96. round(99.6) is 100,
    // so the mantissa becomes 0.996 and the exponent -4, giving "1,0·10⁻⁴" rather than
    // "10,0·10⁻⁵".
    int exponent = static_cast<int>(std::floor(std::log10(rows)));
    double mantissa = rows / std::pow(10.0, exponent);
    if (std::round(mantissa * 10) >= 100) { // 9,96 rounds up to 10,0
        mantissa /= 10;
        ++exponent;
    }
    // Below a thousandth the exponent is at least 3 below zero, so -exponent has only digits 0–9,
    // each mapped to its superscript after the superscript minus.
    static const QString superscripts = QStringLiteral("⁰¹²³⁴⁵⁶⁷⁸⁹");
    QString power = QStringLiteral("⁻");
    for (const QChar digit : QString::number(-exponent)) {
        power += superscripts[digit.digitValue()];
    }
    return textLocale().toString(mantissa, 'f', 1) + QStringLiteral("·10") + power;
}

/// Cents with fractions, as the nearest whole cent in the language's format.
QString centsText(double cents, const QString& currency) {
    // For example, 12.5 cents rounds to 13, since std::llround rounds halves away from zero.
    return amountText(std::llround(cents), currency);
}

/// A share as a percentage with one decimal: "27,0 %".
QString percentText(double share) {
    // For example, 0.27 gives "27,0 %". The non-breaking space keeps the sign on the same line as
    // the number.
    return textLocale().toString(share * 100.0, 'f', 1) + QStringLiteral("\u00a0%");
}

/// `text` as the link that opens the prize table dialog.
QString prizeLink(const QString& text) {
    // The text is escaped so that characters such as < or & show literally in the rich-text label.
    return QStringLiteral("<a href=\"prizes\">%1</a>").arg(text.toHtmlEscaped());
}

} // namespace

SheetOddsPanel::SheetOddsPanel(QWidget* parent) : QGroupBox(QStringLiteral("Chancen des Zettels"), parent) {
    setObjectName(QStringLiteral("ChancenGroup"));
    setToolTip(QStringLiteral("Genaue Chancen der Tipps auf dem Zettel, gezählt über alle möglichen Ziehungen"));

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(0);

    auto* classHeader = makeLabel(this, QStringLiteral("ChancenKlasseLabel"), QStringLiteral("Treffer"), 0, Qt::AlignLeft);
    auto* bestHeader =
        makeLabel(this, QStringLiteral("ChancenBesterLabel"), QStringLiteral("bester Tipp"), 0, Qt::AlignRight);
    bestHeader->setToolTip(QStringLiteral("Chance, dass der beste Tipp des Zettels genau diese Klasse erreicht"));
    auto* rowsHeader =
        makeLabel(this, QStringLiteral("ChancenTippsLabel"), QStringLiteral("Tipps je Ziehung"), 0, Qt::AlignRight);
    rowsHeader->setToolTip(QStringLiteral("Erwartete Zahl der Tipps in dieser Klasse je Ziehung"));
    for (QLabel* header : {classHeader, bestHeader, rowsHeader}) {
        QFont font = header->font();
        font.setBold(true);
        header->setFont(font);
        // A long caption of another language takes a second line rather than widening the window.
        header->setWordWrap(true);
    }
    grid->addWidget(classHeader, 0, 0);
    grid->addWidget(bestHeader, 0, 1);
    grid->addWidget(rowsHeader, 0, 2);

    // Class rows 1 to 12 sit under the header row 0. They start empty and are filled by showOdds.
    for (std::size_t i = 0; i < m_classes.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        ClassLabels& labels = m_classes[i];
        labels.name = makeLabel(this, QStringLiteral("ChancenKlasse%1").arg(row), QString(), kTagProgramText,
                                Qt::AlignLeft);
        labels.best = makeLabel(this, QStringLiteral("ChancenBester%1").arg(row), QString(), kTagProgramText,
                                Qt::AlignRight);
        labels.rows = makeLabel(this, QStringLiteral("ChancenTipps%1").arg(row), QString(), kTagProgramText,
                                Qt::AlignRight);
        grid->addWidget(labels.name, row, 0);
        grid->addWidget(labels.best, row, 1);
        grid->addWidget(labels.rows, row, 2);
    }
    m_threePlus = makeLabel(this, QStringLiteral("ChancenDreiPlus"), QString(), kTagProgramText, Qt::AlignLeft);
    // What a row brings back: a long line that wraps within the table's width.
    m_return = makeLabel(this, QStringLiteral("ChancenRueckfluss"), QString(), kTagProgramText, Qt::AlignLeft);
    m_return->setWordWrap(true);
    m_return->setContentsMargins(0, 4, 0, 4);
    // The line ends in a link to the prize table it rests on, which opens the dialog.
    m_return->setTextFormat(Qt::RichText);
    m_return->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // Any link in the label emits prizeTableRequested; the href is not checked.
    connect(m_return, &QLabel::linkActivated, this, &SheetOddsPanel::prizeTableRequested);
    // Its width is the table's: a wrapped label would otherwise ask for a line of eighty signs.
    // Its height follows the lines that width gives (fitReturnLine).
    m_return->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // Lets the panel see the label's resizes, so its height is refitted whenever the grid changes
    // its width.
    m_return->installEventFilter(this);
    m_state = makeLabel(this, QStringLiteral("ChancenStand"), QString(), kTagProgramText, Qt::AlignLeft);
    m_state->setWordWrap(true);
    // Rows 13 to 15 follow the twelve class rows and span all three columns. The stretch on row 16
    // keeps the rows packed at the top.
    grid->addWidget(m_threePlus, 13, 0, 1, 3);
    grid->addWidget(m_return, 14, 0, 1, 3);
    grid->addWidget(m_state, 15, 0, 1, 3);
    grid->setRowStretch(16, 1);

    // A count that ends quickly shows no note; a long one says it is counting.
    m_busyNote = new QTimer(this);
    m_busyNote->setSingleShot(true);
    m_busyNote->setInterval(150);
    connect(m_busyNote, &QTimer::timeout, this, [this] {
        // Checked because a count for empty rows stops without stopping the timer. A timeout after
        // that must not overwrite the "no rows" text.
        if (m_counting) {
            m_state->setText(kk::text(msg::OddsCounting));
        }
    });
    showOdds();
}

SheetOddsPanel::~SheetOddsPanel() {
    // The running count is cancelled and awaited before the members its completion writes to are
    // destroyed.
    stopCount();
}

void SheetOddsPanel::stopCount() {
    if (m_cancel) {
        // Setting the flag before the wait lets a counter that polls it end early instead of
        // counting to the end.
        m_cancel->store(true);
    }
    m_count.wait();
    m_cancel.reset();
}

void SheetOddsPanel::setRows(const std::vector<PlayedRow>& rows) {
    // The first call always counts, even for empty rows, so the first state on show is followed by
    // oddsShown.
    if (m_rowsSet && sameRows(rows, m_rows)) {
        return;
    }
    m_rowsSet = true;
    m_rows = rows;
    m_countFailed = false;
    stopCount();
    // Raised before the new count starts, so any finish still on its way from an older count is
    // dropped.
    const int generation = ++m_generation;
    // Empty rows start no count: the odds are cleared, the "no rows" text is shown and oddsShown
    // is emitted at once.
    if (rows.empty()) {
        m_counting = false;
        m_shown.reset();
        showOdds();
        Q_EMIT oddsShown();
        return;
    }
    m_counting = true;
    m_busyNote->start();
    m_cancel = std::make_shared<std::atomic<bool>>(false);
    m_count.start(
        this,
        [rows, cancel = m_cancel, counter = m_counter] {
            std::optional<SheetOdds> odds;
            try {
                // An exception leaves `odds` empty, which finish turns into the "count failed"
                // text.
                odds = counter ? counter(rows, cancel.get()) : sheetOdds(rows, cancel.get());
            } catch (const std::exception&) {
                // Out of memory at worst: the panel shows no figures rather than wrong ones, and says so.
            }
            return odds;
        },
        [this, generation, cancel = m_cancel](std::optional<SheetOdds> odds) {
            // This count's own flag: once stopCount has cancelled it, its result is dropped even
            // if it arrives later.
            if (!cancel->load()) {
                finish(generation, std::move(odds));
            }
        });
}

void SheetOddsPanel::finish(int generation, std::optional<SheetOdds> odds) {
    if (generation != m_generation) {
        return;
    }
    m_cancel.reset();
    m_counting = false;
    m_busyNote->stop();
    // A count that failed ends as well: the panel says so instead of counting for ever.
    m_countFailed = !odds;
    m_shown = std::move(odds);
    showOdds();
    Q_EMIT oddsShown();
}

void SheetOddsPanel::refreshTexts() {
    showOdds();
}

bool SheetOddsPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_return && event->type() == QEvent::Resize) {
        fitReturnLine();
    }
    return QGroupBox::eventFilter(watched, event);
}

void SheetOddsPanel::fitReturnLine() {
    // An empty text takes no height. Comparing with minimumHeight ends the chain: setFixedHeight
    // causes another Resize, which then finds the height unchanged.
    const int height = m_return->text().isEmpty() ? 0 : m_return->heightForWidth(m_return->width());
    if (height != m_return->minimumHeight()) {
        m_return->setFixedHeight(height);
    }
}

void SheetOddsPanel::setPrizeTable(const PrizeTable& table) {
    m_prizes = table;
    // The figures are rewritten at once from the odds on show; no new count is needed.
    showOdds();
}

void SheetOddsPanel::showOdds() {
    const auto& classes = hitClasses();
    for (std::size_t i = 0; i < m_classes.size(); ++i) {
        const HitClass& hitClass = classes[i];
        m_classes[i].name->setText(hitClassName(hitClass));
        if (m_shown) {
            const ClassOdds& odds = m_shown->classes[i];
            m_classes[i].best->setText(oneInText(odds.bestDraws));
            m_classes[i].rows->setText(rowsPerDrawText(probability(odds.rowDraws)));
        } else {
            m_classes[i].best->clear();
            m_classes[i].rows->clear();
        }
    }
    m_return->setToolTip(kk::text(msg::PrizeEditHint));
    if (m_shown) {
        m_threePlus->setText(kk::text(msg::OddsThreeOrMore).arg(oneInText(m_shown->anyThreePlusDraws)));
        const ExpectedReturn expected = expectedReturn(*m_shown, m_prizes);
        const QString& currency = m_prizes.currency;
        const QString line = kk::text(msg::OddsReturn)
                                 .arg(centsText(expected.fixedPrizes, currency),
                                      m_prizes.rowPrice > 0 ? percentText(expected.fixedShare(m_prizes))
                                                            : QStringLiteral("–"),
                                      amountText(m_prizes.prizes[kJackpotClass], currency),
                                      centsText(expected.jackpot, currency));
        // The line is escaped because the label shows rich text; only the link that follows is
        // markup.
        m_return->setText(line.toHtmlEscaped() + QLatin1Char(' ') + prizeLink(kk::text(msg::OddsReturnBasis)));
        m_state->setText(kk::text(msg::OddsRowsCounted)
                             .arg(m_shown->rows)
                             .arg(textLocale().toString(static_cast<qulonglong>(kAllDraws))));
    } else {
        m_threePlus->clear();
        // Without figures the link alone still leads to the prize table.
        m_return->setText(prizeLink(kk::text(msg::PrizeDialogTitle) + QStringLiteral(" …")));
        // A running count comes first, then a failed one; otherwise no rows are played.
        m_state->setText(m_counting      ? kk::text(msg::OddsCounting)
                         : m_countFailed ? kk::text(msg::OddsCountFailed)
                                         : kk::text(msg::OddsNoRows));
    }
    // Refitted after every text change, since a new text at the same width sends no Resize.
    fitReturnLine();
}

} // namespace kk
