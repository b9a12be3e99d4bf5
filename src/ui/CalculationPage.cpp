/*
 * Builds the calculation options page as five tabs of check boxes, radio buttons, spinners, chart
 * buttons and link labels. Each check box, radio button and spinner is bound to one CalcOptions
 * field in m_options. addSwitch and addSpinner find that field's member pointer by the widget's
 * object name in optionSwitches() or optionSpinners(). They seed the widget from m_options, write
 * each later change back, and register the widget by name in m_switches or m_spinners. setOptions
 * uses those maps to push a whole CalcOptions back into the widgets. Some spinners bound each
 * other: the row-sum ends and the even/odd minima on every value change, the overlap maximum and
 * minimum on mouse press and release.
 */
#include "ui/CalculationPage.h"

#include "ui/ClickableWidgets.h"
#include "ui/FontScaler.h"

#include "ui/LanguageSwitch.h"
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace kk {

namespace {

// Builds the run of spaces that InsetPlacer later finds as a gap; it only counts a run of at least
// three.
QString blanks(int count) {
    return QString(count, QLatin1Char(' '));
}

// Linear search of optionSwitches() by object name; returns nullptr when no entry carries the
// name.
const OptionSwitch* findSwitch(const QString& name) {
    for (const OptionSwitch& s : optionSwitches()) {
        if (name == QLatin1String(s.name)) {
            return &s;
        }
    }
    return nullptr;
}

// Same search over optionSpinners(); addSpinner relies on it for the range and the CalcOptions
// field.
const OptionSpinner* findSpinner(const QString& name) {
    for (const OptionSpinner& s : optionSpinners()) {
        if (name == QLatin1String(s.name)) {
            return &s;
        }
    }
    return nullptr;
}

// The run-limit spinner tells before every step what it held, as the window keeps the limit of
// a running calculation one step behind.
class SteppingSpinBox : public QSpinBox {
public:
    // beforeStep receives the value held before each step.
    SteppingSpinBox(QWidget* parent, std::function<void(int)> beforeStep)
        : QSpinBox(parent), m_beforeStep(std::move(beforeStep)) {}

    void stepBy(int steps) override {
        // Reports the old value first, then steps. Arrow buttons, arrow keys and the wheel reach
        // stepBy, but typed text does not.
        m_beforeStep(value());
        QSpinBox::stepBy(steps);
    }

private:
    std::function<void(int)> m_beforeStep;
};

// Some captions leave a run of blanks where a spinner sits on the text ("keinen [4]er aus ...").
// This filter keeps each spinner over its blanks whenever the caption's size or font changes.
class InsetPlacer : public QObject {
public:
    // The filter is a child of host, so it is deleted with it. setGeometry in place() works in
    // host coordinates, and every spinner passed here is created as a child of its host.
    InsetPlacer(QWidget* host, std::vector<QSpinBox*> spinners)
        : QObject(host), m_host(host), m_spinners(std::move(spinners)) {
        host->installEventFilter(this);
    }

    // Re-places on every event that can move the text or change its width, and returns the base
    // result so the host still handles the event.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_host && (event->type() == QEvent::Resize || event->type() == QEvent::FontChange ||
                                  event->type() == QEvent::Show || event->type() == QEvent::Polish ||
                                  event->type() == QEvent::LanguageChange)) {
            place();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // The runs of blanks of a caption, in order: where the spinners sit. A language file writes
    // its own sentence around them, so they are found in the caption as it reads now.
    static std::vector<std::pair<int, int>> gaps(const QString& text) {
        std::vector<std::pair<int, int>> found;
        int i = 0;
        while (i < text.size()) {
            if (text[i] == QLatin1Char(' ')) {
                int end = i;
                while (end < text.size() && text[end] == QLatin1Char(' ')) {
                    ++end;
                }
                // Shorter runs are ordinary word spacing, such as the double blank inside some
                // captions. Example: "keinen" followed by 14 blanks and then "er" gives one gap of
                // length 14 starting right after "keinen".
                if (end - i >= 3) {
                    found.emplace_back(i, end - i);
                }
                i = end;
            } else {
                ++i;
            }
        }
        return found;
    }

    // Only check boxes and labels give text. For any other host the text stays empty, textLeft
    // stays 0, and every spinner lands in the after-the-end case.
    void place() {
        QString text;
        int textLeft = 0;
        if (auto* check = qobject_cast<QCheckBox*>(m_host)) {
            text = check->text();
            QStyleOptionButton option;
            option.initFrom(check);
            option.text = text;
            // Text starts where the style puts the check box contents, plus one pixel.
            textLeft = check->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, check).left() + 1;
        } else if (auto* label = qobject_cast<QLabel*>(m_host)) {
            text = label->text();
            // A label's text starts inside its contents rect, after its own margin.
            textLeft = label->contentsRect().left() + label->margin();
        }
        const QFontMetrics metrics(m_host->font());
        const auto blanks = gaps(text);
        int tallest = 0;
        for (std::size_t k = 0; k < m_spinners.size(); ++k) {
            QSpinBox* spinner = m_spinners[k];
            const int height = spinner->sizeHint().height();
            tallest = std::max(tallest, height);
            // A caption without enough gaps puts the rest of the spinners after its end.
            const auto [start, length] = k < blanks.size() ? blanks[k] : std::pair<int, int>(static_cast<int>(text.size()), 12);
            // The x position is the pixel width of the text before the gap. Spinners beyond the
            // gaps step 60 px apart: with one gap and three spinners, spinner 1 sits at the text
            // end and spinner 2 sits 60 px further.
            const int left = textLeft + metrics.horizontalAdvance(text.left(start)) +
                             (k < blanks.size() ? 0 : static_cast<int>(k - blanks.size()) * 60);
            // A missing gap counts as 12 blanks wide.
            const int width = metrics.horizontalAdvance(QString(length, QLatin1Char(' ')));
            // The spinner is inset 2 px on each side of its gap and centred vertically, and never
            // narrower than 24 px. Example: if the 14 blanks measure 56 px, the spinner is 52 px
            // wide at gap start + 2.
            spinner->setGeometry(left + 2, (m_host->height() - height) / 2, std::max(width - 4, 24), height);
        }
        // Keeps the caption at least as tall as its tallest spinner so none is clipped. It is 0
        // when there are no spinners.
        m_host->setMinimumHeight(tallest);
    }

    QWidget* m_host;
    std::vector<QSpinBox*> m_spinners;
};

// The small buttons beside the options: three bars, the chart that explains the option.
QIcon chartIcon() {
    // Three bars of different heights on a common baseline, drawn on a 16-unit canvas.
    QPixmap pixmap = scalableCanvas(16);
    QPainter painter(&pixmap);
    painter.setPen(Qt::NoPen);
    painter.fillRect(QRect(1, 7, 4, 8), QColor(0xd0, 0x20, 0x20));
    painter.fillRect(QRect(6, 2, 4, 13), QColor(0x20, 0x90, 0x30));
    painter.fillRect(QRect(11, 5, 4, 10), QColor(0x60, 0xc0, 0x60));
    return QIcon(pixmap);
}

// Auto-raise keeps the button flat until hovered. The hint may be empty, as for the pair/group
// rows and the bonus page.
QToolButton* chartButton(QWidget* parent, const char* name, const QString& hint) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setIcon(chartIcon());
    button->setToolTip(hint);
    button->setAutoRaise(true);
    return button;
}

// Heading is bold and unwrapped, Wrapped breaks long text, and Line stays on one line beside other
// widgets.
enum class LabelKind { Heading, Wrapped, Line };

QLabel* textLabel(QWidget* parent, const char* name, const QString& caption,
                  LabelKind kind = LabelKind::Wrapped) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QLatin1String(name));
    label->setWordWrap(kind == LabelKind::Wrapped);
    if (kind == LabelKind::Heading) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}

} // namespace

// The tabs are built in this order, and each builder fills m_switches and m_spinners as it goes.
// buildMathPage relies on its own four coupled spinners already being registered.
CalculationPage::CalculationPage(QSpinBox* rowCount, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TabSheet6"));
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl2"));
    m_pages->addTab(buildStatisticsPage(), QStringLiteral("Statistisch"));
    m_pages->addTab(buildSheetPage(), QStringLiteral("Schein Optimierung"));
    m_pages->addTab(buildMathPage(), QStringLiteral("Mathematisch"));
    m_pages->addTab(buildBonusPage(), QStringLiteral("Kronkugel"));
    m_pages->addTab(buildGeneralPage(), QStringLiteral("Allgemein"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);

    // The row count lives on the tip page; it is an option of the calculation all the same.
    if (rowCount != nullptr) {
        // Registering it under UpDown8 lets setOptions set it like any other spinner. Its range
        // stays as the caller made it.
        m_spinners.insert(QStringLiteral("UpDown8"), rowCount);
        m_options.UpDown8 = rowCount->value();
        // Kept in step with m_options the same way addSpinner does for its own spinners.
        connect(rowCount, &QSpinBox::valueChanged, this, [this](int value) { m_options.UpDown8 = value; });
    }
}

QAbstractButton* CalculationPage::addSwitch(QAbstractButton* button, const char* name, const QString& caption,
                                            const QString& hint) {
    const QString objectName = QLatin1String(name);
    // The name must exist in optionSwitches(); its entry supplies the member pointer that ties the
    // button to a CalcOptions field.
    const OptionSwitch* option = findSwitch(objectName);
    Q_ASSERT(option != nullptr);
    button->setObjectName(objectName);
    button->setText(caption);
    button->setToolTip(hint);
    // Seeded before the toggled connection exists, so seeding writes nothing back.
    button->setChecked(m_options.*(option->field));
    connect(button, &QAbstractButton::toggled, this,
            [this, field = option->field](bool on) { m_options.*field = on; });
    m_switches.insert(objectName, button);
    return button;
}

QSpinBox* CalculationPage::addSpinner(QWidget* parent, const char* name, const char* boxName,
                                      const QString& hint) {
    const QString objectName = QLatin1String(name);
    const OptionSpinner* option = findSpinner(objectName);
    Q_ASSERT(option != nullptr);
    QSpinBox* spinner = nullptr;
    // Only the run-limit spinner gets SteppingSpinBox, which emits UpDown7Changing with the value
    // before each step.
    if (objectName == QLatin1String("UpDown7")) {
        spinner = new SteppingSpinBox(parent, [this](int position) { Q_EMIT UpDown7Changing(position); });
    } else {
        spinner = new QSpinBox(parent);
    }
    spinner->setObjectName(objectName);
    // The spin box's inner line edit gets its own object name, boxName, next to the spin box's
    // name.
    spinner->findChild<QLineEdit*>()->setObjectName(QLatin1String(boxName));
    // The range is set before the value. Otherwise QSpinBox's default 0 to 99 range would clip a
    // larger stored value such as a row sum.
    spinner->setRange(option->min, option->max);
    spinner->setValue(m_options.*(option->field));
    spinner->setToolTip(hint);
    spinner->setAlignment(Qt::AlignRight);
    // A fixed size keeps grid columns and inset spinners at their size hint.
    spinner->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(spinner, &QSpinBox::valueChanged, this,
            [this, field = option->field](int value) { m_options.*field = value; });
    m_spinners.insert(objectName, spinner);
    return spinner;
}

// A blue, underlined label with a pointing-hand cursor. Wrapping is on, so callers that want one
// line switch it off.
ClickableLabel* CalculationPage::linkLabel(QWidget* parent, const char* name, const QString& caption) {
    auto* label = new ClickableLabel(caption, parent);
    label->setObjectName(QLatin1String(name));
    // A longer translation takes a second line rather than running off the page.
    label->setWordWrap(true);
    label->setCursor(Qt::PointingHandCursor);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::blue);
    label->setPalette(palette);
    QFont font = label->font();
    font.setUnderline(true);
    label->setFont(font);
    return label;
}

// The grid puts switches in column 0, the percent spinner or the "rarest" switch in column 1 and a
// chart button in column 2. Column 3 stretches to push everything left.
QWidget* CalculationPage::buildStatisticsPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet8"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(textLabel(page, "Label81",
                                QStringLiteral("Zahlen für die Tipps über Statistik bevorzugen"),
                                LabelKind::Heading));
    layout->addWidget(
        textLabel(page, "Label82",
                  QStringLiteral("Unter \"Allgemein\" können Sie festlegen, dass nur diese Zahlen für die "
                                 "Tippberechnung verwendet werden")));
    layout->addWidget(textLabel(
        page, "Label83",
        QStringLiteral(
            "Für die Tippberechnung werden die jeweils ersten x% verwendet. (z.B. bis 30% vom Maximum)")));

    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    const QString percentHint =
        QStringLiteral("Die erste X Prozent werden mit einer Höheren Wahrscheinlichkeit versehen");
    struct Preferred {
        const char* check;
        QString caption;
        QString hint;
        const char* spinner;
        const char* box;
        const char* button;
        void (CalculationPage::*clicked)();
    };
    const Preferred preferred[] = {
        {"CheckBox2", QStringLiteral("Zahlen die besonders oft gezogen wurden bevorzugen"),
         QStringLiteral("Die ersten X% der am häufigsten gezogenen Zahlen bevorzugen"), "UpDown12", "Edit85",
         "SpeedButton26", &CalculationPage::SpeedButton26Clicked},
        {"CheckBox14", QStringLiteral("Zahlen die besonders selten gezogen wurden bevorzugen"),
         QStringLiteral("die ersten X% der am seltensten gezogenen Zahlen bevorzugen"), "UpDown14", "Edit87",
         nullptr, nullptr},
        {"CheckBox10", QStringLiteral("Zahlen die am längsten überfällig sind"),
         QStringLiteral("die ersten X% der am längsten überfälligen Zahlen bevorzugen"), "UpDown13", "Edit86",
         "SpeedButton22", &CalculationPage::SpeedButton22Clicked},
    };
    int row = 0;
    // Rows without a button name (CheckBox14) leave column 2 empty and connect nothing.
    for (const Preferred& p : preferred) {
        grid->addWidget(addSwitch(new QCheckBox(page), p.check, p.caption, p.hint), row, 0);
        auto* percent = new QWidget(page);
        auto* percentRow = new QHBoxLayout(percent);
        percentRow->setContentsMargins(0, 0, 0, 0);
        percentRow->addWidget(addSpinner(percent, p.spinner, p.box, percentHint));
        auto* sign = new QLabel(QStringLiteral("%"), percent);
        setTag(sign, kTagProgramText); // a sign, not a word
        percentRow->addWidget(sign);
        grid->addWidget(percent, row, 1);
        if (p.button != nullptr) {
            QToolButton* button = chartButton(page, p.button, p.hint);
            // Connects directly to the CalculationPage member named in the table.
            connect(button, &QAbstractButton::clicked, this, p.clicked);
            grid->addWidget(button, row, 2);
        }
        ++row;
    }
    struct Groups {
        const char* check;
        QString caption;
        const char* rarest;
        const char* button;
        void (CalculationPage::*clicked)();
    };
    const Groups groups[] = {
        {"CheckBox1", QStringLiteral("Zahlen mit einer häufigen Paarebildung bevorzugen"), "CheckBox11",
         "SpeedButton23", &CalculationPage::SpeedButton23Clicked},
        {"CheckBox6", QStringLiteral("Zahlen mit einer häufigen Dreiergruppenbildung bevorzugen"),
         "CheckBox12", "SpeedButton24", &CalculationPage::SpeedButton24Clicked},
        {"CheckBox7", QStringLiteral("Zahlen mit einer häufigen Viergruppenbildung bevorzugen"), "CheckBox13",
         "SpeedButton25", &CalculationPage::SpeedButton25Clicked},
    };
    for (const Groups& g : groups) {
        grid->addWidget(addSwitch(new QCheckBox(page), g.check, g.caption), row, 0);
        // Each group row pairs its switch with a second switch for the rarest variant.
        grid->addWidget(addSwitch(new QCheckBox(page), g.rarest, QStringLiteral("seltensten")), row, 1);
        QToolButton* button = chartButton(page, g.button, {});
        connect(button, &QAbstractButton::clicked, this, g.clicked);
        grid->addWidget(button, row, 2);
        ++row;
    }
    // The last switch spans all three columns.
    grid->addWidget(addSwitch(new QCheckBox(page), "CheckBox19",
                              QStringLiteral("benachbarte Zahlen der letzten Ziehung bevorzugen")),
                    row, 0, 1, 3);
    grid->setColumnStretch(3, 1);
    layout->addStretch(1);
    return page;
}

QWidget* CalculationPage::buildSheetPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet9"));
    auto* layout = new QVBoxLayout(page);
    layout->setSpacing(3);
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(2);
    layout->addLayout(grid);
    int row = 0;
    // All three helpers capture row by reference and advance it, so rows follow the call order.
    auto heading = [&](const char* name, const QString& caption) {
        grid->addWidget(textLabel(page, name, caption, LabelKind::Heading), row++, 0, 1, 2);
    };
    auto withSpinner = [&](const char* check, const QString& caption, const char* spinner, const char* box,
                           const QString& hint = {}, const QString& boxHint = {}) {
        grid->addWidget(addSwitch(new QCheckBox(page), check, caption, hint), row, 0);
        grid->addWidget(addSpinner(page, spinner, box, boxHint), row, 1);
        ++row;
    };
    auto plain = [&](const char* check, const QString& caption) {
        grid->addWidget(addSwitch(new QCheckBox(page), check, caption), row++, 0, 1, 2);
    };

    heading("Label84", QStringLiteral("Optimierung der einzelnen Tipps miteinander im Schein "));
    withSpinner("CheckBox3", QStringLiteral("maximale Übereinstimmungen mit anderen Tipps:"), "UpDown3",
                "Edit39");
    withSpinner("CheckBox24", QStringLiteral("minimale Übereinstimmungen mit anderen Tipps:"), "UpDown9",
                "Edit88");
    plain("CheckBox27", QStringLiteral("Min/Max bezogen auf Verhältnis jedes Tipps auf jeden Tipp anwenden"));

    heading("Label85", QStringLiteral("Optimierung der einzelnen Tipps über die vergangenen Ziehungen"));
    const QString pastHint =
        QStringLiteral("Tipp vor noch keinen Xer aus der Datenbank entsprechen, beginnen mit dem "
                       "Datum  aus deer Diagrammübersicht");
    // The spinners of these two sit on the blanks of their captions.
    const QString database = QStringLiteral("Tipp darf noch keinen") + blanks(14) +
                             QStringLiteral("er aus der Datenbank entsprechen");
    // The check box is also the host of its spinner, so the spinner sits inside the caption.
    QAbstractButton* checkBox9 = addSwitch(new QCheckBox(page), "CheckBox9", database, pastHint);
    QSpinBox* upDown6 =
        addSpinner(checkBox9, "UpDown6", "Edit42",
                   QStringLiteral("Setzen Sie den Wert auf 5 oder 6 falls Sie die komplette Datenbank "
                                  "verwenden"));
    // Owned by checkBox9 through its QObject parent, so the bare new is not lost.
    new InsetPlacer(checkBox9, {upDown6});
    grid->addWidget(checkBox9, row++, 0, 1, 2);

    const QString recent = QStringLiteral("Tipp darf keinen") + blanks(14) +
                           QStringLiteral("er aus den letzten") + blanks(14) +
                           QStringLiteral("Ziehungen sein");
    QAbstractButton* checkBox28 = addSwitch(new QCheckBox(page), "CheckBox28", recent, pastHint);
    QSpinBox* upDown17 = addSpinner(
        checkBox28, "UpDown17", "Edit91",
        QStringLiteral("Setzen Sie den Wert auf 4 oder 5 falls Sie die Ziehungszahl sehr groß wählen"));
    QSpinBox* upDown18 = addSpinner(
        checkBox28, "UpDown18", "Edit92",
        QStringLiteral("Hier können Sie nochmal  ab ev. 3 oder 4 der letzten Ziehungen ausschließen"));
    // Two spinners fill the caption's two blank runs in order: UpDown17 the first, UpDown18 the
    // second.
    new InsetPlacer(checkBox28, {upDown17, upDown18});
    grid->addWidget(checkBox28, row++, 0, 1, 2);

    const QString lastDrawsHint = QStringLiteral("Übereinstimmung mit Zahlen aus vorhergehender Ziehung");
    withSpinner("CheckBox4", QStringLiteral("maximale Übereinstimmung mit der letzten Ziehung zulassen:"),
                "UpDown4", "Edit40", lastDrawsHint);
    withSpinner("CheckBox5", QStringLiteral("maximale Übereinstimmung mit Zahlen der vorletzten Ziehung:"),
                "UpDown5", "Edit41", lastDrawsHint);
    withSpinner("CheckBox23", QStringLiteral("maximale Übereinstimmung mit der vorvorletzten Ziehung:"),
                "UpDown11", "Edit84", lastDrawsHint);
    plain("CheckBox31", QStringLiteral("Kronkugel in Übereinstimmungsberechnung mit einbeziehen!"));

    heading("Label96",
            QStringLiteral("Für höherer Quoten können verschiedene Zahlen  \"benachteiligt\" werden"));
    plain("CheckBox29", QStringLiteral("vermeiden der Zahlen 1-12 (Monat oft getippt durch Datums-Tipper) "));
    plain(
        "CheckBox30",
        QStringLiteral("Wertigkeit der Zahlen von 1-31 verringern (Datum)  -  selterner im Tipp enthalten"));
    grid->setColumnStretch(2, 1);
    layout->addStretch(1);

    // Maximum and minimum overlap bound each other while the user presses their arrows.
    for (const char* name : {"UpDown3", "UpDown9"}) {
        // Both spinners were registered by withSpinner above. The filter on them routes presses
        // and releases to coupleOnPress and coupleOnRelease.
        m_spinners.value(QLatin1String(name))->installEventFilter(this);
    }
    return page;
}

QWidget* CalculationPage::buildMathPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet7"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(textLabel(page, "Label86",
                                QStringLiteral("Diese Bedingungen werden in jeder Tippreihe berücksichtigt"),
                                LabelKind::Heading));
    layout->addWidget(
        textLabel(page, "Label87",
                  QStringLiteral("Durch das Begrenzen der Quersummer können Sie Tipps wie 1-2-3-4-5-6 "
                                 "oder 39-41-43-46-47-49")));
    layout->addWidget(textLabel(
        page, "Label97",
        QStringLiteral(
            "Mochten Sie auf höhere Quoten Tippen, wählen Sie Quersummer größer 130. (Datumstipper)")));

    // The row sum range is always applied: a caption with both spinners on its blanks.
    const QString sums = QStringLiteral("Quersummen von") + blanks(18) + QStringLiteral("bis") + blanks(21) +
                         QStringLiteral("im Tipp zulassen");
    auto* sumLabel = new QLabel(sums, page);
    sumLabel->setObjectName(QStringLiteral("Label42"));
    // Both spinners are children of the label, which InsetPlacer moves over its two blank runs.
    QSpinBox* from = addSpinner(sumLabel, "UpDown1", "Edit37");
    QSpinBox* to = addSpinner(sumLabel, "UpDown2", "Edit38");
    new InsetPlacer(sumLabel, {from, to});
    layout->addWidget(sumLabel);

    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    struct Minimum {
        const char* check;
        QString caption;
        const char* spinner;
        const char* box;
    };
    const Minimum minima[] = {
        {"CheckBox22", QStringLiteral("mindest Anzahl der Primzahlen pro Tipp"), "UpDown10", "Edit83"},
        {"CheckBox25", QStringLiteral("mindest Anzahl der gerade Zahlen in jedem Tipp"), "UpDown15",
         "Edit89"},
        {"CheckBox26", QStringLiteral("mindestAnzahl der ungerade Zahlen in jedem Tipp"), "UpDown16",
         "Edit90"},
    };
    int row = 0;
    for (const Minimum& m : minima) {
        grid->addWidget(addSwitch(new QCheckBox(page), m.check, m.caption), row, 0);
        grid->addWidget(addSpinner(page, m.spinner, m.box), row, 1);
        ++row;
    }
    grid->addWidget(
        addSwitch(new QCheckBox(page), "CheckBox8", QStringLiteral("eine Paarbildung pro Tipp erzwingen")),
        row++, 0, 1, 2);
    grid->addWidget(
        addSwitch(new QCheckBox(page), "CheckBox18", QStringLiteral("keine Dreier, Vierer... Gruppen")),
        row++, 0, 1, 2);
    grid->setColumnStretch(2, 1);
    // The even and odd minima, and the two ends of the row-sum range, bound each other whichever
    // way a value arrives (arrows, keys, wheel); see applyCouplings().
    for (const char* name : {"UpDown15", "UpDown16", "UpDown1", "UpDown2"}) {
        // valueChanged fires for arrows, typing and the wheel alike, so every change re-bounds the
        // partner.
        connect(m_spinners.value(QLatin1String(name)), &QSpinBox::valueChanged, this,
                &CalculationPage::applyCouplings);
    }
    // Applies the bounds to the values just seeded, as long as m_couplingsOn is set.
    applyCouplings();

    // The charts behind these conditions. "Dreier, " and "Vierer ..." read as one sentence.
    struct Link {
        const char* name;
        QString caption;
        void (CalculationPage::*clicked)();
    };
    // Returns the label so a caller can adjust it. stretch lets the second half of a split
    // sentence take the free width.
    const auto addLink = [this, page](QBoxLayout* into, const Link& l, int stretch = 0) {
        ClickableLabel* label = linkLabel(page, l.name, l.caption);
        connect(label, &ClickableLabel::clicked, this, l.clicked);
        into->addWidget(label, stretch, Qt::AlignTop);
        return label;
    };
    addLink(layout,
            {"Label88",
             QStringLiteral(
                 "Die Quersummerverteilung der vergangenen Ziehungen sehen Sie im Diagramm unter QS  "),
             &CalculationPage::Label88Clicked});
    addLink(layout,
            {"Label89",
             QStringLiteral("Paare entstehen meist automatisch, aber hier können Sie auch erzwungen werden."),
             &CalculationPage::Label89Clicked});
    auto* groups = new QHBoxLayout;
    groups->setSpacing(0);
    // The first word stays on its line; the rest of the sentence wraps beside it.
    addLink(groups, {"Label91", QStringLiteral("Dreier, "), &CalculationPage::Label91Clicked})->setWordWrap(false);
    addLink(groups,
            {"Label90",
             QStringLiteral("Vierer ... (3-4-5  oder 28-29-30-31) entstehen relativ selten, können hier ganz "
                            "verhindert werden"),
             &CalculationPage::Label90Clicked},
            1);
    layout->addLayout(groups);
    layout->addStretch(1);
    return page;
}

QWidget* CalculationPage::buildBonusPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet11"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(textLabel(page, "Label92", QStringLiteral("Berechnungsoptionen für  den Kronkugel"),
                                LabelKind::Heading));

    // The frame only surrounds the three radio buttons; they belong to the page, so one of them
    // is checked at a time as on any page.
    auto* frame = new QGroupBox(QStringLiteral("Kronkugel Option"), page);
    frame->setObjectName(QStringLiteral("RadioGroup1"));
    auto* grid = new QGridLayout(frame);
    // The three radio buttons are all children of frame, in rows 0 to 2.
    grid->addWidget(
        addSwitch(new QRadioButton(frame), "RadioButton1", QStringLiteral("einfach per Zufall bestimmen")), 0,
        0);
    grid->addWidget(addSwitch(new QRadioButton(frame), "RadioButton2",
                              QStringLiteral("die am seltensten gezogen Kronkugel Zahl verwenden")),
                    1, 0);
    grid->addWidget(addSwitch(new QRadioButton(frame), "RadioButton3",
                              QStringLiteral("die am längsten ausstehende Kronkugel Zahl verwenden")),
                    2, 0);
    // Chart buttons exist only for the rarest and the overdue rows, which are rows 1 and 2.
    QToolButton* rare = chartButton(frame, "Superselten", {});
    QToolButton* overdue = chartButton(frame, "SuperAus", {});
    connect(rare, &QAbstractButton::clicked, this, &CalculationPage::SuperseltenClicked);
    connect(overdue, &QAbstractButton::clicked, this, &CalculationPage::SuperAusClicked);
    grid->addWidget(rare, 1, 1);
    grid->addWidget(overdue, 2, 1);
    // Column 2 stretches so the radio texts and buttons stay at the left.
    grid->setColumnStretch(2, 1);
    layout->addWidget(frame);

    auto* recent = new QHBoxLayout;
    recent->addWidget(addSwitch(new QCheckBox(page), "CheckBox16",
                                QStringLiteral("keine Kronkugel Zahl aus den letzten Ziehungen")));
    recent->addWidget(addSpinner(page, "UpDown19", "Edit105"));
    recent->addStretch(1);
    layout->addLayout(recent);
    layout->addStretch(1);
    return page;
}

QWidget* CalculationPage::buildGeneralPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet10"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(
        textLabel(page, "Label80", QStringLiteral("Allgemeine Berechnungsoptionen"), LabelKind::Heading));
    layout->addWidget(addSwitch(new QCheckBox(page), "CheckBox15",
                                QStringLiteral("für den Tipp nur bevorzugte Zahlen verwenden!")));
    layout->addWidget(addSwitch(new QCheckBox(page), "CheckBox20",
                                QStringLiteral("Liste für Zahlenreihengenerierung anzeigen / bearbeiten")));
    auto* runs = new QHBoxLayout;
    runs->addWidget(textLabel(page, "Label57", QStringLiteral("Maximale Berechnungsläufe"), LabelKind::Line));
    QSpinBox* limit = addSpinner(page, "UpDown7", "Edit55");
    // Wide enough for a six-digit value plus 30 px for the arrows.
    limit->setMinimumWidth(limit->fontMetrics().horizontalAdvance(QStringLiteral("300000")) + 30);
    runs->addWidget(limit);
    runs->addWidget(textLabel(page, "Label58", QStringLiteral("Tausend"), LabelKind::Line));
    runs->addStretch(1);
    layout->addLayout(runs);
    layout->addWidget(
        textLabel(page, "Label78",
                  QStringLiteral("Sie können versuchen die Berechnungsläufe zu erhöhen, falls mit Ihren "
                                 "Einstellungen nicht alle Reihen berechnet werden konnten. ")));
    layout->addStretch(1);
    return page;
}

void CalculationPage::setOptions(const CalcOptions& options) {
    // Radio buttons are set one by one, so their exclusivity is off meanwhile: a stored state
    // with none checked stays that way.
    QList<QAbstractButton*> radios;
    // Radio buttons are the auto-exclusive switches here. While that flag is on, Qt refuses to
    // uncheck the checked button, so an all-off state could not be restored.
    for (QAbstractButton* button : std::as_const(m_switches)) {
        if (button->autoExclusive()) {
            button->setAutoExclusive(false);
            radios << button;
        }
    }
    for (const OptionSwitch& s : optionSwitches()) {
        if (QAbstractButton* button = m_switches.value(QLatin1String(s.name))) {
            // Each setChecked also reaches m_options through the toggled handler from addSwitch.
            button->setChecked(options.*s.field);
        }
    }
    for (QAbstractButton* radio : radios) {
        radio->setAutoExclusive(true);
    }
    // The coupled spinners take the stored values on their design ranges first, so the order in
    // which they are set cannot clip one by a bound the other is about to lift.
    const CalcOptions possible = possibleOptions(options);
    // With couplings off, the valueChanged connections to applyCouplings return at once and cannot
    // narrow a range between two setValue calls.
    m_couplingsOn = false;
    for (const OptionSpinner& s : optionSpinners()) {
        if (QSpinBox* spinner = m_spinners.value(QLatin1String(s.name))) {
            if (s.field == &CalcOptions::UpDown1 || s.field == &CalcOptions::UpDown2 ||
                s.field == &CalcOptions::UpDown15 || s.field == &CalcOptions::UpDown16) {
                spinner->setRange(s.min, s.max);
            }
        }
    }
    for (const OptionSpinner& s : optionSpinners()) {
        if (QSpinBox* spinner = m_spinners.value(QLatin1String(s.name))) {
            // Every registered spinner is set, the row count included when it was passed in. Each
            // setValue also writes m_options through its valueChanged handler.
            spinner->setValue(possible.*s.field);
        }
    }
    m_couplingsOn = true;
    // Narrows the ranges again once all values are in.
    applyCouplings();
}

// Runs on each change of the four coupled spinners and at the end of setOptions. It does nothing
// while setOptions is loading values.
void CalculationPage::applyCouplings() {
    if (!m_couplingsOn) {
        return;
    }
    QSpinBox* even = m_spinners.value(QStringLiteral("UpDown15"));
    QSpinBox* odd = m_spinners.value(QStringLiteral("UpDown16"));
    QSpinBox* from = m_spinners.value(QStringLiteral("UpDown1"));
    QSpinBox* to = m_spinners.value(QStringLiteral("UpDown2"));
    // Each bound is the other's value, so neither can move the other: the values are possible
    // already and only the ranges follow.
    even->setMaximum(kEvenAndOddMost - odd->value());
    odd->setMaximum(kEvenAndOddMost - even->value());
    // Example: from = 100 and to = 150 give from a maximum of 150 and to a minimum of 100.
    from->setMaximum(to->value());
    to->setMinimum(from->value());
}

// Installed only on UpDown3 and UpDown9. Every event still goes on to the base filter, so the
// spinners handle their clicks normally.
bool CalculationPage::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        coupleOnPress(watched);
    } else if (event->type() == QEvent::MouseButtonRelease) {
        coupleOnRelease(watched);
    }
    return QWidget::eventFilter(watched, event);
}

// Only a press on the maximum re-bounds both. The minimum may then rise no higher than the
// maximum, and the maximum may drop no lower than the minimum. Example: max 4 and min 2 let the
// maximum's arrows stop at 2.
void CalculationPage::coupleOnPress(QObject* spinner) {
    QSpinBox* most = m_spinners.value(QStringLiteral("UpDown3"));
    QSpinBox* least = m_spinners.value(QStringLiteral("UpDown9"));
    if (spinner == most) {
        least->setMaximum(most->value());
        most->setMinimum(least->value());
    }
}

// After the minimum is released, the maximum's lower bound follows the minimum's new value. The
// cast matches, since the watched object is the UpDown9 spin box itself.
void CalculationPage::coupleOnRelease(QObject* spinner) {
    if (spinner == m_spinners.value(QStringLiteral("UpDown9"))) {
        m_spinners.value(QStringLiteral("UpDown3"))->setMinimum(static_cast<QSpinBox*>(spinner)->value());
    }
}

} // namespace kk
