#include "ui/PrizeTableDialog.h"

#include "base/MessageTable.h"
#include "odds/SheetOdds.h"
#include "ui/LanguageSwitch.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace kk {

namespace {

QLabel* textLabel(QWidget* parent, const QString& name, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    // The texts come from the message table, not from the language file of the controls.
    setTag(label, kTagProgramText);
    return label;
}

QLineEdit* amountField(QWidget* parent, const QString& name) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return field;
}

/// A field's caption as a message names it: without its colon and shortcut sign.
QString fieldName(const QString& caption) {
    QString name = caption;
    name.remove(QLatin1Char('&'));
    while (!name.isEmpty() &&
           (name.back() == QLatin1Char(':') || name.back() == QChar(0xFF1A) || name.back().isSpace())) {
        name.chop(1);
    }
    return name;
}

} // namespace

PrizeTableDialog::PrizeTableDialog(const PrizeTable& current, QWidget* parent)
    : QDialog(parent), m_result(current) {
    setObjectName(QStringLiteral("PrizeTableForm"));
    setWindowTitle(kk::text(msg::PrizeDialogTitle));

    auto* note = textLabel(this, QStringLiteral("PrizeNote"), kk::text(msg::PrizeDialogNote));
    note->setWordWrap(true);
    QFont strong = note->font();
    strong.setBold(true);
    note->setFont(strong);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    auto* classHeader = textLabel(this, QStringLiteral("PrizeClassHeader"), kk::text(msg::PrizeClassColumn));
    auto* amountHeader =
        textLabel(this, QStringLiteral("PrizeAmountHeader"), kk::text(msg::PrizeAmountColumn));
    amountHeader->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (QLabel* header : {classHeader, amountHeader}) {
        QFont font = header->font();
        font.setBold(true);
        header->setFont(font);
    }
    grid->addWidget(classHeader, 0, 0);
    grid->addWidget(amountHeader, 0, 1);
    const auto& classes = hitClasses();
    for (std::size_t i = 0; i < m_prizes.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        const QString name = hitClassName(classes[i]);
        m_classNames[i] = textLabel(
            this, QStringLiteral("PrizeClass%1").arg(row),
            static_cast<int>(i) == kJackpotClass ? kk::text(msg::PrizeJackpotClass).arg(name) : name);
        m_prizes[i] = amountField(this, QStringLiteral("PrizeAmount%1").arg(row));
        m_classNames[i]->setBuddy(m_prizes[i]);
        grid->addWidget(m_classNames[i], row, 0);
        grid->addWidget(m_prizes[i], row, 1);
    }
    m_prizes[kJackpotClass]->setToolTip(kk::text(msg::PrizeJackpotNote));
    auto* jackpotNote = textLabel(this, QStringLiteral("PrizeJackpotNote"), kk::text(msg::PrizeJackpotNote));
    jackpotNote->setWordWrap(true);

    m_rowPrice = amountField(this, QStringLiteral("PrizeRowPrice"));
    m_multiplierPrice = amountField(this, QStringLiteral("PrizeMultiplierPrice"));
    m_currency = new QLineEdit(this);
    m_currency->setObjectName(QStringLiteral("PrizeCurrency"));
    m_currency->setMaxLength(kMaxCurrencyLength);
    m_rowPriceLabel = textLabel(this, QStringLiteral("PrizeRowPriceLabel"), kk::text(msg::PrizeRowPrice));
    m_multiplierPriceLabel =
        textLabel(this, QStringLiteral("PrizeMultiplierPriceLabel"), kk::text(msg::PrizeMultiplierPrice));
    auto* currencyLabel = textLabel(this, QStringLiteral("PrizeCurrencyLabel"), kk::text(msg::PrizeCurrency));
    m_rowPriceLabel->setBuddy(m_rowPrice);
    m_multiplierPriceLabel->setBuddy(m_multiplierPrice);
    currencyLabel->setBuddy(m_currency);
    auto* prices = new QFormLayout;
    // A long caption of another language takes a second line rather than widening the dialog.
    prices->setRowWrapPolicy(QFormLayout::WrapLongRows);
    prices->addRow(m_rowPriceLabel, m_rowPrice);
    prices->addRow(m_multiplierPriceLabel, m_multiplierPrice);
    prices->addRow(currencyLabel, m_currency);

    // Says why OK did not take the fields.
    m_problem = textLabel(this, QStringLiteral("PrizeProblem"), QString());
    m_problem->setWordWrap(true);
    QPalette warning = m_problem->palette();
    warning.setColor(QPalette::WindowText, Qt::red);
    m_problem->setPalette(warning);
    m_problem->setVisible(false);

    auto* defaults = new QPushButton(kk::text(msg::PrizeDefaults), this);
    defaults->setObjectName(QStringLiteral("PrizeStandard"));
    setTag(defaults, kTagProgramText);
    auto* ok =
        new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), kk::text(msg::PrizeOk), this);
    ok->setObjectName(QStringLiteral("PrizeOk"));
    setTag(ok, kTagProgramText);
    ok->setDefault(true);
    auto* cancel = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton),
                                   kk::text(msg::WaitCancel), this);
    cancel->setObjectName(QStringLiteral("PrizeCancel"));
    setTag(cancel, kTagProgramText);
    connect(defaults, &QPushButton::clicked, this, &PrizeTableDialog::PrizeDefaultsClick);
    connect(ok, &QPushButton::clicked, this, &PrizeTableDialog::PrizeOkClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(defaults);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addSpacing(4);
    layout->addLayout(grid);
    layout->addWidget(jackpotNote);
    layout->addSpacing(4);
    layout->addLayout(prices);
    layout->addWidget(m_problem);
    layout->addStretch(1);
    layout->addLayout(buttons);

    showTable(current);
}

void PrizeTableDialog::showTable(const PrizeTable& table) {
    for (std::size_t i = 0; i < m_prizes.size(); ++i) {
        m_prizes[i]->setText(editableAmountText(table.prizes[i]));
    }
    m_rowPrice->setText(editableAmountText(table.rowPrice));
    m_multiplierPrice->setText(editableAmountText(table.multiplierPrice));
    m_currency->setText(table.currency);
    m_problem->clear();
    m_problem->setVisible(false);
}

std::optional<PrizeTable> PrizeTableDialog::table(QString* problem, QLineEdit** field) const {
    PrizeTable table;
    const auto read = [&](QLineEdit* edit, const QString& name, Cents maximum, Cents* into) {
        const std::optional<Cents> amount = parseAmount(edit->text());
        if (!amount) {
            *problem = kk::text(msg::PrizeBadAmount).arg(edit->text().trimmed(), name);
        } else if (*amount > maximum) {
            *problem =
                kk::text(msg::PrizeTooLarge)
                    .arg(edit->text().trimmed(), name, amountText(maximum, m_currency->text().trimmed()));
        } else {
            *into = *amount;
            return true;
        }
        if (field != nullptr) {
            *field = edit;
        }
        return false;
    };
    const auto& classes = hitClasses();
    for (std::size_t i = 0; i < m_prizes.size(); ++i) {
        if (!read(m_prizes[i], hitClassName(classes[i]), kMaxPrize, &table.prizes[i])) {
            return std::nullopt;
        }
    }
    if (!read(m_rowPrice, fieldName(m_rowPriceLabel->text()), kMaxPrice, &table.rowPrice) ||
        !read(m_multiplierPrice, fieldName(m_multiplierPriceLabel->text()), kMaxPrice,
              &table.multiplierPrice)) {
        return std::nullopt;
    }
    // Without a price the share of it that comes back means nothing.
    if (table.rowPrice == 0) {
        *problem = kk::text(msg::PrizeRowPriceZero);
        if (field != nullptr) {
            *field = m_rowPrice;
        }
        return std::nullopt;
    }
    table.currency = m_currency->text().trimmed();
    if (table.currency.isEmpty() || table.currency.size() > kMaxCurrencyLength) {
        *problem = kk::text(msg::PrizeNoCurrency).arg(kMaxCurrencyLength);
        if (field != nullptr) {
            *field = m_currency;
        }
        return std::nullopt;
    }
    return table;
}

void PrizeTableDialog::PrizeOkClick() {
    QString problem;
    QLineEdit* field = nullptr;
    const std::optional<PrizeTable> edited = table(&problem, &field);
    if (!edited) {
        // Nothing is taken: the dialog stays open on the field at fault.
        m_problem->setText(problem);
        m_problem->setVisible(true);
        if (field != nullptr) {
            field->setFocus();
            field->selectAll();
        }
        return;
    }
    m_result = *edited;
    accept();
}

void PrizeTableDialog::PrizeDefaultsClick() {
    showTable(defaultPrizeTable());
}

std::optional<PrizeTable> editPrizeTable(QWidget* parent, const PrizeTable& current) {
    PrizeTableDialog dialog(current, parent);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.chosenTable();
}

} // namespace kk
