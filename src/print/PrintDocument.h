#pragma once

#include "tips/PrintList.h"

#include <QByteArray>
#include <QString>

#include <memory>

class QPagedPaintDevice;
class QTextDocument;

namespace kk {

/// The tip list as a page: a heading with the title and the draw day, then a table with one line
/// per row, its place on the sheet, the five main numbers and the Kronkugel ("KK"). The one layout
/// of the printout, whether a printer, the print preview or a PDF file takes it. The column
/// heading comes from `messages`, the table the list's title came from.
std::unique_ptr<QTextDocument> tipListDocument(const TipList& list, const QStringList& messages);

/// Lays `document` out on the pages of `device` (a printer, a PDF writer) and paints it, page by
/// page. Painting text needs a QGuiApplication; without one FileError is thrown.
void printDocument(const QTextDocument& document, QPagedPaintDevice& device);

/// The PDF of `document` on A4 pages, `title` as the PDF's title. Throws FileError as
/// printDocument.
QByteArray documentPdf(const QTextDocument& document, const QString& title);

/// Writes the PDF of `document` to `path` the way every file is rewritten (writeFileAtomically):
/// complete or not at all; a named pipe nobody reads is refused. Throws FileError naming the file
/// and the cause.
void writeDocumentPdf(const QString& path, const QTextDocument& document, const QString& title);

} // namespace kk
