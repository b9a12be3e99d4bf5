#include "draws/DrawNavigation.h"

#include "base/DayNumber.h"
#include "base/MessageTable.h"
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
        throw DrawDateError(kk::text(kk::msg::NotAValidDate).arg(datum).toStdString());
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
    case DrawLineStyle::Search:
        bonus = QStringLiteral("  KK: ");
        multiplier = QStringLiteral("     KF: ");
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

NavigationResult stepDraw(ShownDraw& shown, int step, double statisticsStart,
                          const NavigationContext& context) {
    DrawScan scan(context.path);
    ShownDraw next = shown;
    NavigationResult result;

    // An empty file shows the earliest picker date with all numbers 0.
    TZiehung buffer;
    buffer.Datum = dayNumberFromDate(earliestPickerDate());
    next.aktDatum = statisticsStart;

    if (step < 0) {
        next.Position = std::max(next.Position - 1, 0);
        if (!scan.atEnd()) {
            buffer = scan.next();
            result.recordShown = true;
        }
        // A file shorter than Position shows its last draw and leaves Position as it is.
        for (int read = 0; read < next.Position && !scan.atEnd(); ++read) {
            buffer = scan.next();
        }
    } else {
        next.Position = next.Position + 1;
        int count = 0;
        if (!scan.atEnd()) {
            buffer = scan.next();
            count = 1;
            result.recordShown = true;
        }
        while (count <= next.Position && !scan.atEnd()) {
            buffer = scan.next();
            ++count;
        }
        next.Position = std::max(count - 1, 0);
    }

    show(next, buffer, DrawLineStyle::Step, context);
    shown = std::move(next);
    result.skippedRecords = scan.skippedRecords();
    return result;
}

NavigationResult goToDate(ShownDraw& shown, double target, const NavigationContext& context) {
    NavigationResult result;
    if (!QFile::exists(context.path)) {
        result.outcome = NavigationOutcome::FileMissing;
        return result;
    }

    DrawScan scan(context.path);
    ShownDraw next = shown;
    next.aktDatum = roundHalfEven(target);
    int position = 1;

    std::optional<TZiehung> last;
    if (!scan.atEnd()) {
        last = scan.next();
        if (last->Datum >= next.aktDatum) {
            show(next, *last, DrawLineStyle::GotoFirst, context);
            result.recordShown = true;
        }
    }
    // The date comparison comes first: the scan looks no further than the search needs.
    while (last && last->Datum < next.aktDatum && !scan.atEnd()) {
        last = scan.next();
        ++position;
        if (last->Datum >= next.aktDatum) {
            show(next, *last, DrawLineStyle::GotoLater, context);
            result.recordShown = true;
        }
    }
    next.Position = position - 1;

    // Past the end (or when the match is the last draw) the last draw is shown in the
    // end-of-file wording.
    if (last && last->Datum > 0 && scan.atEnd()) {
        show(next, *last, DrawLineStyle::GotoEnd, context);
        result.recordShown = true;
    }

    shown = std::move(next);
    result.skippedRecords = scan.skippedRecords();
    return result;
}

} // namespace kk
