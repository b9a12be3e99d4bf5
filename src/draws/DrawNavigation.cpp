#include "draws/DrawNavigation.h"

#include "app/DayNumber.h"
#include "draws/DrawFile.h"

#include <QFile>

#include <algorithm>
#include <optional>

namespace kk {

namespace {

// Makes `record` the shown draw. Everything is formatted before anything is assigned, so a
// record whose date cannot be shown leaves `shown` as it was.
void show(ShownDraw& shown, const TZiehung& record, DrawLineStyle style, const NavigationContext& context) {
    const std::array<int, 8> zahl = drawNumbers(record);
    QString line = drawLine(record.Datum, zahl, style, context.locale);
    shown.sumLine = sumLine(zahl, context.sumCaption);
    shown.drawLine = std::move(line);
    shown.Datum1 = record.Datum;
    shown.Zahl = zahl;
}

} // namespace

QString drawDateText(double datum, const QLocale& locale) {
    const QDate date = dateFromDayNumber(datum);
    if (!date.isValid()) {
        throw DrawDateError(QStringLiteral("%1 is not a valid date.").arg(datum).toStdString());
    }
    QString weekday = locale.dayName(date.dayOfWeek(), QLocale::ShortFormat);
    // Some locales abbreviate with a point ("Sa."); the draw line puts its own separators.
    if (weekday.endsWith(QLatin1Char('.'))) {
        weekday.chop(1);
    }
    return weekday + QLatin1Char(' ') + date.toString(QStringLiteral("dd.MM.yy"));
}

QString drawLine(double datum, const std::array<int, 8>& zahl, DrawLineStyle style, const QLocale& locale) {
    // Each way of choosing a draw has always worded its line slightly differently; the wordings
    // are kept as they are because users and their saved screenshots know them.
    QString separator = QStringLiteral("  ");
    QString bonus = QStringLiteral("   KK: ");
    QString multiplier = QStringLiteral(" KF: ");
    switch (style) {
    case DrawLineStyle::Step:
    case DrawLineStyle::GotoEnd:
        break;
    case DrawLineStyle::GotoFirst:
        separator = QStringLiteral("   ");
        bonus = QStringLiteral(" KK:");
        multiplier = QStringLiteral(" KF:");
        break;
    case DrawLineStyle::GotoLater:
        bonus = QStringLiteral(" KK:");
        multiplier = QStringLiteral(" KF:");
        break;
    case DrawLineStyle::Update:
        separator = QStringLiteral("   ");
        break;
    }

    QString line = drawDateText(datum, locale) + separator;
    for (std::size_t i = 0; i < 5; ++i) {
        line += QStringLiteral("  ") + QString::number(zahl[i]);
    }
    if (style != DrawLineStyle::Update) {
        line += bonus + QString::number(zahl[6]) + multiplier + QString::number(zahl[7]);
    }
    return line;
}

QString sumLine(const std::array<int, 8>& zahl, const QString& caption) {
    int sum = 0;
    for (std::size_t i = 0; i < 5; ++i) {
        sum += zahl[i];
    }
    return caption + QStringLiteral(": ") + QString::number(sum);
}

void stepDraw(ShownDraw& shown, int step, double statisticsStart, const NavigationContext& context) {
    DrawReader reader(context.path);
    ShownDraw next = shown;

    // An empty file shows the earliest picker date with all numbers 0.
    TZiehung buffer;
    buffer.Datum = dayNumberFromDate(earliestPickerDate());
    next.aktDatum = statisticsStart;

    if (step < 0) {
        next.Position = std::max(next.Position - 1, 0);
        if (!reader.atEnd()) {
            buffer = reader.next();
        }
        // A file shorter than Position shows its last draw and leaves Position as it is.
        for (int read = 0; !reader.atEnd() && read < next.Position; ++read) {
            buffer = reader.next();
        }
    } else {
        next.Position = next.Position + 1;
        int count = 0;
        if (!reader.atEnd()) {
            buffer = reader.next();
            count = 1;
        }
        while (!reader.atEnd() && count <= next.Position) {
            buffer = reader.next();
            ++count;
        }
        next.Position = std::max(count - 1, 0);
    }

    show(next, buffer, DrawLineStyle::Step, context);
    shown = std::move(next);
}

GoToResult goToDate(ShownDraw& shown, double target, const NavigationContext& context) {
    GoToResult result;
    if (!QFile::exists(context.path)) {
        result.outcome = GoToOutcome::FileMissing;
        return result;
    }

    DrawReader reader(context.path);
    ShownDraw next = shown;
    next.aktDatum = roundHalfEven(target);
    int position = 1;

    std::optional<TZiehung> last;
    if (!reader.atEnd()) {
        last = reader.next();
        if (last->Datum >= next.aktDatum) {
            show(next, *last, DrawLineStyle::GotoFirst, context);
        }
    }
    while (!reader.atEnd() && last && last->Datum < next.aktDatum) {
        // A read error ends the whole action; a record whose date cannot be shown is only
        // reported and the scan goes on.
        last = reader.next();
        ++position;
        if (last->Datum >= next.aktDatum) {
            try {
                show(next, *last, DrawLineStyle::GotoLater, context);
            } catch (const DrawDateError&) {
                ++result.skippedRecords;
            }
        }
    }
    next.Position = position - 1;

    // Past the end (or when the match is the last record) the last draw is shown in the
    // end-of-file wording.
    if (reader.atEnd() && last && last->Datum > 0) {
        show(next, *last, DrawLineStyle::GotoEnd, context);
    }

    shown = std::move(next);
    return result;
}

} // namespace kk
