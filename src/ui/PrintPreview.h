#pragma once

#include <QPrintPreviewDialog>
#include <QString>

#include <functional>

class QAction;
class QPrinter;
class QTextDocument;

namespace kk {

class Platform;

/// Paints every page onto `printer`: the preview's pages, a real printer's, the PDF's. It starts
/// its own QPainter on the printer and calls QPrinter::newPage() between pages.
using PagePainter = std::function<void(QPrinter& printer)>;

/// The print preview of the program: Qt's preview with its page set-up and its print button,
/// and "PDF speichern" in its tool bar, which asks for a file name and writes the same pages as
/// a PDF (QPrinter in PDF format, then rewritten like every other file). A failure to write is
/// told in an error box; nothing leaves the dialog's slots.
///
/// Most code only calls showPrintPreview():
///
///     kk::showPrintPreview(this, m_platform, QStringLiteral("Bericht.pdf"), document);
///     kk::showPrintPreview(this, m_platform, QStringLiteral("Bild.pdf"),
///                          [view](QPrinter& printer) { QPainter painter(&printer); ... });
class PrintPreview : public QPrintPreviewDialog {
    Q_OBJECT
public:
    /// `pdfName` is the file the save dialog proposes: a bare name ("Tipps.pdf") or a path, whose
    /// folder the dialog then starts in.
    PrintPreview(PagePainter paint, Platform& platform, const QString& pdfName, QWidget* parent = nullptr);

    /// "PDF speichern" in the tool bar (objectName "savePdf").
    QAction* savePdfAction() const { return m_savePdf; }

    /// Asks for a file and writes the PDF of the pages there.
    void savePdf();

    /// The PDF of the pages, laid out on the preview's page set-up.
    QByteArray pdf();

private:
    PagePainter m_paint;
    Platform& m_platform;
    QString m_pdfName;
    QAction* m_savePdf = nullptr;
};

/// Opens the preview of the pages `paint` draws over `parent`, window-modal, and returns at once;
/// the dialog deletes itself when closed.
PrintPreview* showPrintPreview(QWidget* parent, Platform& platform, const QString& pdfName,
                               PagePainter paint);

/// The same for a text: the preview keeps a copy of `document`, laid out on the pages as
/// printDocument() lays it out.
PrintPreview* showPrintPreview(QWidget* parent, Platform& platform, const QString& pdfName,
                               const QTextDocument& document);

/// Paints `widget` as it shows (a chart, a dialog's pictures) onto one page of `printer`, as
/// large as the page allows without distorting it, centred at the top. Drawn, not grabbed: lines
/// and texts stay sharp at the printer's resolution.
void printWidget(QWidget& widget, QPrinter& printer);

} // namespace kk
