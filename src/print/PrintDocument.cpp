#include "print/PrintDocument.h"

#include "base/FileAccess.h"
#include "base/MessageTable.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>

namespace kk {

namespace {

QString cell(const QString& text, const char* align) {
    return QStringLiteral("<td align=\"%1\">%2</td>").arg(QLatin1String(align), text.toHtmlEscaped());
}

} // namespace

std::unique_ptr<QTextDocument> tipListDocument(const TipList& list, const QStringList& messages) {
    // The title ends in a blank in the design's table ("... für "), which a heading does not need.
    const QString heading =
        list.title.trimmed() + QLatin1Char(' ') + list.drawDay.toString(QStringLiteral("dd.MM.yyyy"));
    QString html = QStringLiteral("<h2>%1</h2>").arg(heading.toHtmlEscaped());
    // A table across the page in a large type, easy to copy onto a play slip.
    html += QStringLiteral("<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"8\" "
                           "style=\"border-collapse: collapse; border-color: #808080; font-size: 16pt;\">");
    html += QStringLiteral("<thead><tr><th width=\"12%\"></th><th colspan=\"5\">%1</th><th "
                           "width=\"14%\">KK</th></tr></thead>")
                .arg(messages.value(msg::PrintNumbersHeading).toHtmlEscaped());
    for (const PrintedRow& row : list.rows) {
        html += QStringLiteral("<tr>") + cell(QStringLiteral("%1.").arg(row.row), "right");
        for (std::size_t i = 0; i + 1 < row.numbers.size(); ++i) {
            html += cell(QString::number(row.numbers[i]), "center");
        }
        html += QStringLiteral("<td align=\"center\"><b>%1</b></td></tr>").arg(row.numbers.back());
    }
    html += QStringLiteral("</table>");

    auto document = std::make_unique<QTextDocument>();
    document->setMetaInformation(QTextDocument::DocumentTitle, heading);
    QFont font = document->defaultFont();
    font.setPointSize(12);
    document->setDefaultFont(font);
    document->setHtml(html);
    return document;
}

void printDocument(const QTextDocument& document, QPagedPaintDevice& device) {
    // Fonts are the GUI's: a plain QCoreApplication would end the program in the font database.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
        throw FileError("printing needs the graphical application object (QGuiApplication)");
    }
    document.print(&device);
}

QByteArray documentPdf(const QTextDocument& document, const QString& title) {
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Kronkugel"));
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setResolution(300);
        printDocument(document, writer);
    }
    if (pdf.isEmpty()) {
        throw FileError("no PDF came out of the page layout");
    }
    return pdf;
}

void writeDocumentPdf(const QString& path, const QTextDocument& document, const QString& title) {
    writeFileAtomically(path, documentPdf(document, title));
}

} // namespace kk
