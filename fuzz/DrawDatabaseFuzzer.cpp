// The draw database as outside input: any bytes at all. Every scan of the program reads it with
// DrawScan, and go to date, previous and next build draw lines from what it returns; none of
// them may crash, hang or misbehave, whatever the file holds.

#include "draws/DrawFile.h"
#include "draws/DrawNavigation.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    // The scan itself, straight from memory.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    try {
        kk::DrawScan scan(buffer, QStringLiteral("fuzz"));
        while (!scan.atEnd()) {
            const kk::TZiehung draw = scan.next();
            const std::array<int, 8> zahl = kk::drawNumbers(draw);
            kk::drawLine(draw.Datum, zahl, kk::DrawLineStyle::Step, QLocale::c());
        }
    } catch (const kk::DrawFileError&) {
        // A torn last record: reported to the user, never a crash.
    }

    // The navigation on the same bytes as a file, as the window and the CLI run it.
    static QTemporaryDir dir;
    static const QString path = dir.filePath(QStringLiteral("Kronkugel.dat"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        std::abort();
    }
    file.close();
    const kk::NavigationContext context{path, QLocale::c(), QStringLiteral("Quersumme")};
    kk::ShownDraw shown;
    const double target = size >= 8 ? static_cast<double>(data[size - 1]) * 40.0 + 36000.0 : 40000.0;
    try {
        kk::goToDate(shown, target, context);
        kk::stepDraw(shown, -1, 35000, context);
        kk::stepDraw(shown, +1, 35000, context);
    } catch (const kk::DrawFileError&) {
    }
    return 0;
}
