/*
 * Collects the player's numbers, the guarantee and the search limits, runs the system search as a
 * background task, and shows the rows found, what they cost and how close they come to the lower
 * bound. SystemBerechnenClick reads the fields through request(), disables them and starts
 * m_search with a fresh shared stop flag. Progress comes back queued to showProgress, and the end
 * to finishSearch, which enables the fields again and calls showResult. showResult and showCost
 * read only m_result, m_request and m_searching, so these must be set before either is called. The
 * sheet is reached only through the SheetAccess callbacks, and closing or destroying the dialog
 * first stops and waits for the search.
 */
#include "ui/WheelDialog.h"

#include "base/FileAccess.h"
#include "base/MessageTable.h"
#include "platform/Platform.h"
#include "ui/LanguageSwitch.h"
#include "ui/PrintPreview.h"
#include "wheel/WheelFiles.h"
#include "wheel/WheelInput.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <exception>

namespace kk {

namespace {

// The buddy makes the label's & mnemonic move the focus to its field.
QLabel* caption(QWidget* parent, const QString& name, const QString& text, QWidget* buddy) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setBuddy(buddy);
    return label;
}

// The range is set before the value, because setValue clamps to the range the box has at that
// moment.
QSpinBox* spinner(QWidget* parent, const QString& name, int low, int high, int value, const QString& hint) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(name);
    box->setRange(low, high);
    box->setValue(value);
    box->setToolTip(hint);
    return box;
}

QPushButton* button(QWidget* parent, const QString& name, const QString& text, const QString& hint) {
    auto* push = new QPushButton(text, parent);
    push->setObjectName(name);
    push->setToolTip(hint);
    return push;
}

// Example: index 3, main 1 5 12 40 69, bonus 7 gives "   3.  1  5 12 40 69   KK  7". The fields
// are padded to fixed widths so the columns line up in the fixed font, and a bonus of 0 means the
// row has none.
QString rowLine(int index, const WheelRow& row) {
    QString line = QStringLiteral("%1.").arg(index, 4);
    for (const int number : row.main) {
        line += QStringLiteral(" %1").arg(number, 2);
    }
    if (row.bonus != 0) {
        line += QStringLiteral("   KK %1").arg(row.bonus, 2);
    }
    return line;
}

} // namespace

WheelDialog::WheelDialog(Platform& platform, SheetAccess sheet, QWidget* parent)
    : QDialog(parent), m_platform(platform), m_sheet(std::move(sheet)) {
    setObjectName(QStringLiteral("SystemForm"));
    setWindowTitle(QStringLiteral("Systeme"));

    m_numbers = new QLineEdit(this);
    m_numbers->setObjectName(QStringLiteral("SystemZahlen"));
    m_numbers->setToolTip(QStringLiteral("6 bis 30 verschiedene Zahlen von 1 bis 69, getrennt durch Komma oder Leerzeichen"));
    // Both spinners allow 1..5 each; whether the pair and the count of numbers fit together is
    // left to wheelRequestError in request().
    m_drawn = spinner(this, QStringLiteral("SystemGezogen"), 1, 5, 4,
                      QStringLiteral("So viele der fünf gezogenen Zahlen sind unter Ihren Zahlen"));
    m_hits = spinner(this, QStringLiteral("SystemTreffer"), 1, 5, 3,
                     QStringLiteral("So viele Treffer hat dann mindestens ein Tipp"));
    m_guarantee = new QLabel(this);
    m_guarantee->setObjectName(QStringLiteral("SystemGarantie"));
    setTag(m_guarantee, kTagProgramText);
    m_guarantee->setWordWrap(true);
    m_bonus = new QLineEdit(this);
    m_bonus->setObjectName(QStringLiteral("SystemKK"));
    m_bonus->setToolTip(QStringLiteral("Leer: keine Kronkugel; eine oder mehrere Zahlen von 1 bis 26, reihum auf die Tipps verteilt"));
    m_seconds = spinner(this, QStringLiteral("SystemZeit"), 1, 3600, 10,
                        QStringLiteral("So lange sucht das Programm höchstens nach einem kleineren System"));
    // The upper limit is the largest int, so the value always fits the uint32 seed it is cast to
    // in request().
    m_seed = spinner(this, QStringLiteral("SystemStartwert"), 0, 2147483647, 1,
                     QStringLiteral("Derselbe Startwert gibt bei derselben Eingabe dieselbe Suche"));

    auto* form = new QFormLayout;
    form->addRow(caption(this, QStringLiteral("SystemZahlenLabel"), QStringLiteral("Ihre &Zahlen:"), m_numbers),
                 m_numbers);
    form->addRow(caption(this, QStringLiteral("SystemGezogenLabel"), QStringLiteral("&Gezogen unter Ihren Zahlen:"),
                         m_drawn),
                 m_drawn);
    form->addRow(caption(this, QStringLiteral("SystemTrefferLabel"), QStringLiteral("&Treffer in einem Tipp:"), m_hits),
                 m_hits);
    form->addRow(m_guarantee);
    form->addRow(caption(this, QStringLiteral("SystemKKLabel"), QStringLiteral("&Kronkugeln:"), m_bonus), m_bonus);
    form->addRow(caption(this, QStringLiteral("SystemZeitLabel"), QStringLiteral("&Rechenzeit in Sekunden:"),
                         m_seconds),
                 m_seconds);
    form->addRow(caption(this, QStringLiteral("SystemStartwertLabel"), QStringLiteral("&Startwert:"), m_seed),
                 m_seed);

    m_start = button(this, QStringLiteral("SystemBerechnen"), QStringLiteral("&Berechnen"),
                     QStringLiteral("Sucht ein möglichst kleines System mit dieser Garantie"));
    m_start->setDefault(true);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("SystemFortschritt"));
    // Thousand steps let showProgress show tenths of a percent of the time limit.
    m_progress->setRange(0, 1000);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    auto* run = new QHBoxLayout;
    run->addWidget(m_start);
    run->addWidget(m_progress, 1);

    m_state = new QLabel(this);
    m_state->setObjectName(QStringLiteral("SystemStand"));
    setTag(m_state, kTagProgramText);
    m_state->setWordWrap(true);
    m_state->setTextFormat(Qt::PlainText);

    // What the system costs, before it is put on the sheet or saved.
    m_cost = new QLabel(this);
    m_cost->setObjectName(QStringLiteral("SystemKosten"));
    setTag(m_cost, kTagProgramText);
    m_cost->setWordWrap(true);
    m_cost->setTextFormat(Qt::PlainText);

    m_rows = new QPlainTextEdit(this);
    m_rows->setObjectName(QStringLiteral("SystemTipps"));
    m_rows->setReadOnly(true);
    m_rows->setToolTip(QStringLiteral("Die Tipps des Systems"));
    // rowLine pads its numbers to fixed widths, which only line up in a fixed font.
    m_rows->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_rows->setMinimumHeight(160);

    m_toSheet = button(this, QStringLiteral("SystemAufZettel"), QStringLiteral("&Auf den Zettel"),
                       QStringLiteral("Schreibt die Tipps in die nicht gesperrten Reihen des Zettels"));
    m_save = button(
        this, QStringLiteral("SystemSpeichern"), QStringLiteral("S&peichern …"),
        QStringLiteral("Speichert die Tipps als Tippdateien zu je zwölf Reihen und als druckbare Liste"));
    // The caption comes from the program texts, so it follows the chosen language.
    auto* print = new QPushButton(this);
    print->setObjectName(QStringLiteral("SystemDrucken"));
    setProgramCaption(print, msg::PrintPreviewCaption);
    // The last of the dialog's controls, as it was before printing came.
    auto* close = button(this, QStringLiteral("SystemSchliessen"), QStringLiteral("S&chließen"), QString());
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_toSheet);
    buttons->addWidget(m_save);
    buttons->addWidget(print);
    buttons->addStretch(1);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(run);
    layout->addWidget(m_state);
    layout->addWidget(m_cost);
    layout->addWidget(m_rows, 1);
    layout->addLayout(buttons);

    connect(m_start, &QPushButton::clicked, this, &WheelDialog::SystemBerechnenClick);
    connect(m_toSheet, &QPushButton::clicked, this, &WheelDialog::SystemAufZettelClick);
    connect(m_save, &QPushButton::clicked, this, &WheelDialog::SystemSpeichernClick);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    // The rows as they read here, in the same fixed font, so the columns stay in line on paper.
    connect(print, &QPushButton::clicked, this, [this] {
        try {
            showPrintPreview(this, m_platform, QStringLiteral("System.pdf"), *m_rows->document());
        } catch (const std::exception& error) {
            m_platform.showError(QString::fromStdString(error.what()));
        }
    });
    // The guarantee line follows every edit of the three fields it names.
    connect(m_numbers, &QLineEdit::textChanged, this, &WheelDialog::updateGuaranteeLine);
    connect(m_hits, &QSpinBox::valueChanged, this, &WheelDialog::updateGuaranteeLine);
    connect(m_drawn, &QSpinBox::valueChanged, this, &WheelDialog::updateGuaranteeLine);

    // The initial state: nothing found, so the sheet and save buttons are off and the cost line is
    // hidden.
    updateGuaranteeLine();
    showResult();
    resize(520, 560);
}

WheelDialog::~WheelDialog() {
    stopSearch();
}

// The numbers are joined with ", ", a separator numbersFromText reads back.
void WheelDialog::setNumbers(const std::vector<int>& numbers) {
    QStringList parts;
    for (const int number : numbers) {
        parts << QString::number(number);
    }
    m_numbers->setText(parts.join(QStringLiteral(", ")));
}

// `error` must not be null: it receives the message for unreadable text, or the one from
// wheelRequestError, which is empty for a valid request.
std::optional<WheelRequest> WheelDialog::request(QString* error) const {
    const NumberText numbers = numbersFromText(m_numbers->text());
    const NumberText bonus = numbersFromText(m_bonus->text());
    // Unreadable numbers are reported before an unreadable bonus text; only the first is shown.
    for (const QString& bad : {numbers.bad, bonus.bad}) {
        if (!bad.isEmpty()) {
            *error = kk::text(msg::WheelNotANumber).arg(bad);
            return std::nullopt;
        }
    }
    WheelRequest request;
    request.numbers = numbers.numbers;
    request.bonus = bonus.numbers;
    // `t` is the hits a row must reach, `m` the drawn numbers among the player's.
    request.t = m_hits->value();
    request.m = m_drawn->value();
    request.seconds = m_seconds->value();
    request.seed = static_cast<std::uint32_t>(m_seed->value());
    *error = wheelRequestError(request);
    if (!error->isEmpty()) {
        return std::nullopt;
    }
    return request;
}

// Counts only the numbers that could be read, so the line updates while the text still holds bad
// parts.
void WheelDialog::updateGuaranteeLine() {
    const NumberText numbers = numbersFromText(m_numbers->text());
    m_guarantee->setText(kk::text(msg::WheelGuaranteeLine)
                             .arg(m_hits->value())
                             .arg(m_drawn->value())
                             .arg(static_cast<int>(numbers.numbers.size())));
}

void WheelDialog::SystemBerechnenClick() {
    // While a search runs, the start button acts as the stop button.
    if (m_searching) {
        // The button stops: the search ends with the best system it has.
        m_stop->store(true);
        return;
    }
    QString error;
    std::optional<WheelRequest> request = this->request(&error);
    if (!request) {
        m_state->setText(error);
        m_platform.showError(error);
        return;
    }
    // showProgress and showResult read m_request, so it is set before the task starts; the old
    // result is cleared so no stale rows stay in view.
    m_request = request;
    m_result = WheelResult{};
    m_searching = true;
    // The start button carries the stop text while this object lives; finishSearch and closeEvent
    // reset it.
    m_stopCaption = std::make_unique<StopCaption>(m_start, [] { return kk::text(msg::WheelStop); });
    for (QWidget* field :
         std::initializer_list<QWidget*>{m_numbers, m_hits, m_drawn, m_bonus, m_seconds, m_seed}) {
        field->setEnabled(false);
    }
    m_progress->setValue(0);
    showResult();

    // Each search gets its own flag; the task holds a shared copy, so finishSearch resetting
    // m_stop cannot free the flag under a running search.
    m_stop = std::make_shared<std::atomic<bool>>(false);
    m_search.start(
        this,
        [this, request = *request, stop = m_stop] {
            SearchOutcome outcome;
            try {
                outcome.result = searchWheel(
                    request,
                    [this](const WheelProgress& progress) {
                        // Queued: the dialog waits for the search before it goes.
                        QMetaObject::invokeMethod(
                            this, [this, progress] { showProgress(progress); }, Qt::QueuedConnection);
                    },
                    stop.get());
            } catch (const std::exception& error) {
                // Nothing unverified is shown: the dialog says the search failed and why.
                outcome.result = WheelResult{};
                outcome.failure = QString::fromUtf8(error.what());
            }
            return outcome;
        },
        [this](SearchOutcome outcome) { finishSearch(std::move(outcome.result), outcome.failure); });
}

void WheelDialog::showProgress(const WheelProgress& progress) {
    // Progress queued before finishSearch may arrive afterwards; it is dropped here so it cannot
    // overwrite the result.
    if (!m_searching || !m_request) {
        return;
    }
    // Example: a limit of 10 seconds and 2.5 seconds spent give 0.25 × 1000 = 250; time past the
    // limit stays at 1000.
    m_progress->setValue(static_cast<int>(std::clamp(progress.seconds / m_request->seconds, 0.0, 1.0) * 1000));
    const QString seconds = textLocale().toString(progress.seconds, 'f', 1);
    if (progress.bestRows == 0) {
        m_state->setText(kk::text(msg::WheelBuildingFirst).arg(seconds));
    } else {
        m_state->setText(kk::text(msg::WheelSearching)
                             .arg(progress.bestRows)
                             .arg(progress.tryingRows)
                             .arg(progress.lowerBound)
                             .arg(seconds));
    }
}

// m_searching is cleared before showResult so the sheet and save buttons can be enabled again; a
// failure text is written after showResult so it replaces the state line showResult set.
void WheelDialog::finishSearch(WheelResult result, const QString& failure) {
    m_stop.reset();
    m_searching = false;
    m_result = std::move(result);
    m_stopCaption.reset();
    for (QWidget* field :
         std::initializer_list<QWidget*>{m_numbers, m_hits, m_drawn, m_bonus, m_seconds, m_seed}) {
        field->setEnabled(true);
    }
    m_progress->setValue(m_progress->maximum());
    showResult();
    if (!failure.isEmpty()) {
        const QString text = kk::text(msg::WheelSearchFailed).arg(failure);
        m_state->setText(text);
        m_platform.showError(text);
    }
    Q_EMIT searchFinished();
}

// During a search showResult would replace the progress text with a zero-seconds line, so only the
// guarantee line is refreshed then.
void WheelDialog::refreshTexts() {
    updateGuaranteeLine();
    if (!m_searching) {
        showResult();
    }
}

void WheelDialog::setPrizeTable(const PrizeTable& table) {
    m_prizes = table;
    showCost();
}

// The cost is shown only for a finished search with rows: the row count, the price of one row and
// two stakes stakeFor gives for that many rows, in the table's currency.
void WheelDialog::showCost() {
    const bool found = !m_result.rows.empty() && m_request.has_value() && !m_searching;
    if (!found) {
        m_cost->clear();
        m_cost->setVisible(false);
        return;
    }
    const int rows = static_cast<int>(m_result.rows.size());
    m_cost->setText(kk::text(msg::WheelCost)
                        .arg(textLocale().toString(rows), amountText(m_prizes.rowPrice, m_prizes.currency),
                             amountText(stakeFor(m_prizes, rows, 0, 1), m_prizes.currency),
                             amountText(stakeFor(m_prizes, rows, rows, 1), m_prizes.currency)));
    m_cost->setVisible(true);
}

// Enables the sheet and save buttons, lists the rows and writes the state line, or clears the list
// when there is nothing to show.
void WheelDialog::showResult() {
    const bool found = !m_result.rows.empty() && m_request.has_value();
    m_toSheet->setEnabled(found && !m_searching);
    m_save->setEnabled(found && !m_searching);
    showCost();
    if (m_searching) {
        m_state->setText(kk::text(msg::WheelBuildingFirst).arg(textLocale().toString(0.0, 'f', 1)));
        m_rows->clear();
        return;
    }
    if (!found) {
        m_rows->clear();
        m_state->setText(m_result.stopped ? kk::text(msg::WheelStoppedNoSystem) : QString());
        return;
    }
    const WheelRequest& request = *m_request;
    const int size = static_cast<int>(m_result.rows.size());
    QStringList lines;
    for (int i = 0; i < size; ++i) {
        lines << rowLine(i + 1, m_result.rows[static_cast<std::size_t>(i)]);
    }
    m_rows->setPlainText(lines.join(QLatin1Char('\n')));
    // The size against the lower bound: 14 rows over a bound of 12 shows 1.17.
    const double ratio = static_cast<double>(size) / m_result.bound.rows;
    QString state = kk::text(msg::WheelResultLine)
                        .arg(size)
                        .arg(m_result.bound.rows)
                        .arg(wheelBoundText(m_result.bound.kind))
                        .arg(textLocale().toString(ratio, 'f', 2))
                        .arg(request.m)
                        .arg(request.t);
    // A system as small as the bound is marked optimal.
    if (size == m_result.bound.rows) {
        state += QLatin1Char(' ') + kk::text(msg::WheelOptimal);
    }
    // Without a freeRows callback the sheet counts as having no free rows, so any system is too
    // large for it.
    const int free = m_sheet.freeRows ? m_sheet.freeRows() : 0;
    if (size > free) {
        m_toSheet->setEnabled(false);
        state += QLatin1Char('\n') + kk::text(msg::WheelTooLargeForSheet).arg(size).arg(free);
    }
    m_state->setText(state);
}

// Rows may have been locked since the result was shown, so the free rows are counted again; if the
// system no longer fits, showResult disables the button and says why.
void WheelDialog::SystemAufZettelClick() {
    if (m_result.rows.empty() || m_searching || !m_sheet.putOnSheet) {
        return;
    }
    if (static_cast<int>(m_result.rows.size()) > m_sheet.freeRows()) {
        showResult();
        return;
    }
    // putOnSheet returns false when it puts nothing on the sheet, for example while a calculation
    // runs or when the user keeps typed rows; the state line is then left as it was.
    if (m_sheet.putOnSheet(m_result.rows)) {
        m_state->setText(kk::text(msg::WheelPutOnSheet).arg(static_cast<int>(m_result.rows.size())));
    }
}

// The chosen path gives the folder and the base name; writeWheelFiles builds every file from them.
void WheelDialog::SystemSpeichernClick() {
    if (m_result.rows.empty() || m_searching || !m_request) {
        return;
    }
    FileDialogOptions options;
    options.title = kk::text(msg::WheelSaveTitle);
    options.folder = m_sheet.tipFolder;
    options.fileName = QStringLiteral("System.vlt");
    options.defaultExtension = QStringLiteral("vlt");
    options.filter = kk::text(msg::TipFileFilter);
    const QString path = m_platform.saveFileName(options);
    if (path.isEmpty()) {
        return;
    }
    const QFileInfo chosen(path);
    try {
        const QStringList written =
            writeWheelFiles(chosen.absolutePath(), chosen.completeBaseName(), *m_request, m_result);
        const QString list = written.isEmpty() ? QString() : QDir::toNativeSeparators(written.last());
        // The last path written is the printable list and the others are tip files: with three
        // paths the message counts two files and names the third.
        m_state->setText(kk::text(msg::WheelSaved).arg(static_cast<int>(written.size()) - 1).arg(list));
    } catch (const FileError& error) {
        const QString text = kk::text(msg::WheelNotSaved).arg(QString::fromUtf8(error.what()));
        m_state->setText(text);
        m_platform.showError(text);
    }
}

// Raising the flag lets the search end early, and the wait keeps the dialog alive until the task
// no longer uses it.
void WheelDialog::stopSearch() {
    if (m_stop) {
        m_stop->store(true);
    }
    m_search.wait();
}

// The search is stopped here; if finishSearch has not run by then, the flags are cleared so the
// dialog counts as idle.
void WheelDialog::closeEvent(QCloseEvent* event) {
    // A running search ends with the dialog; what it found so far is not needed any more.
    stopSearch();
    if (m_searching) {
        m_searching = false;
        m_stopCaption.reset();
    }
    QDialog::closeEvent(event);
}

} // namespace kk
