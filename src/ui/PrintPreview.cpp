/*
 * Wraps Qt's print preview around a page-painting function, which paints both the preview's pages
 * and the printer's. An added action paints the same pages into a PDF in a temporary folder, reads
 * that file back and writes the bytes over a chosen path. The helpers open a preview that deletes
 * itself when closed, either for a painting function or for a private copy of a text document.
 * printWidget scales a widget onto a printer page.
 */
#include "ui/PrintPreview.h"

#include "base/FileAccess.h"
#include "base/MessageTable.h"
#include "platform/Platform.h"
#include "print/PrintDocument.h"
#include "ui/LanguageSwitch.h"

#include <QAction>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QToolBar>

#include <algorithm>
#include <memory>

namespace kk {

PrintPreview::PrintPreview(PagePainter paint, Platform& platform, const QString& pdfName, QWidget* parent)
    : QPrintPreviewDialog(parent), m_paint(std::move(paint)), m_platform(platform), m_pdfName(pdfName) {
    setObjectName(QStringLiteral("PrintPreview"));
    // Qt's own texts follow the language through Qt's translations; no language file entry.
    setTag(this, kTagProgramText);
    // An exception from the painter is shown as an error instead of passing through Qt's signal.
    connect(this, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* printer) {
        try {
            m_paint(*printer);
        } catch (const std::exception& error) {
            m_platform.showError(QString::fromStdString(error.what()));
        }
    });
    m_savePdf = new QAction(this);
    m_savePdf->setObjectName(QStringLiteral("savePdf"));
    setProgramCaption(m_savePdf, msg::SavePdfCaption);
    connect(m_savePdf, &QAction::triggered, this, &PrintPreview::savePdf);
    // The action goes into the preview's toolbar when one is found; otherwise it is only added to
    // the dialog itself.
    if (auto* tools = findChild<QToolBar*>()) {
        tools->addSeparator();
        tools->addAction(m_savePdf);
    } else {
        addAction(m_savePdf);
    }
}

QByteArray PrintPreview::pdf() {
    // QPrinter writes its PDF to a file of its own choosing only; it goes there first and is then
    // rewritten over the chosen file in one step.
    QTemporaryDir folder;
    if (!folder.isValid()) {
        throw FileError(folder.errorString().toStdString());
    }
    const QString path = folder.filePath(QStringLiteral("pages.pdf"));
    {
        QPrinter pdfPrinter(QPrinter::HighResolution);
        pdfPrinter.setOutputFormat(QPrinter::PdfFormat);
        pdfPrinter.setOutputFileName(path);
        // The PDF takes the page layout of the preview's printer, so it matches the pages shown.
        pdfPrinter.setPageLayout(printer()->pageLayout());
        pdfPrinter.setDocName(m_pdfName);
        pdfPrinter.setCreator(QStringLiteral("Kronkugel"));
        m_paint(pdfPrinter);
        if (pdfPrinter.printerState() == QPrinter::Error) {
            throw FileError("the pages could not be printed to a PDF");
        }
    }
    // Reads at most 1 << 30 bytes (1 GiB). The temporary folder and its file are removed when
    // folder goes out of scope.
    QByteArray bytes = readRegularFile(path, qint64(1) << 30, QStringLiteral("\"%1\": %2"));
    if (bytes.isEmpty()) {
        throw FileError("no PDF came out of the pages");
    }
    return bytes;
}

void PrintPreview::savePdf() {
    FileDialogOptions options;
    options.title = text(msg::SavePdfCaption);
    // Only the file name is proposed; a folder is given only when m_pdfName is absolute, so a bare
    // name leaves the start folder to the platform.
    const QFileInfo proposed(m_pdfName);
    options.fileName = proposed.fileName();
    if (proposed.isAbsolute()) {
        options.folder = proposed.path();
    }
    options.defaultExtension = QStringLiteral("pdf");
    options.filter = text(msg::PdfFileFilter);
    const QString path = m_platform.saveFileName(options);
    if (path.isEmpty()) {
        return;
    }
    try {
        // pdf() runs before writeFileAtomically, so a failure while painting or reading back stops
        // before the chosen file is written.
        writeFileAtomically(path, pdf());
    } catch (const std::exception& error) {
        m_platform.showError(text(msg::PdfNotSaved).arg(path) + QLatin1Char('\n') +
                             QString::fromStdString(error.what()));
    }
}

PrintPreview* showPrintPreview(QWidget* parent, Platform& platform, const QString& pdfName,
                               PagePainter paint) {
    auto* preview = new PrintPreview(std::move(paint), platform, pdfName, parent);
    // open() returns at once, and the preview deletes itself on close, so the returned pointer is
    // valid only while it is shown.
    preview->setAttribute(Qt::WA_DeleteOnClose);
    preview->open();
    return preview;
}

PrintPreview* showPrintPreview(QWidget* parent, Platform& platform, const QString& pdfName,
                               const QTextDocument& document) {
    // The clone is owned by a shared pointer that every copy of the painter shares, so the
    // caller's document may change or be destroyed while the preview is open.
    std::shared_ptr<const QTextDocument> copy(document.clone());
    return showPrintPreview(parent, platform, pdfName,
                            [copy](QPrinter& printer) { printDocument(*copy, printer); });
}

void printWidget(QWidget& widget, QPrinter& printer) {
    QPainter painter(&printer);
    const QRect page = painter.viewport();
    const QSize size = widget.size();
    // A widget or page with no area gives nothing to scale, and nothing is drawn.
    if (size.isEmpty() || page.isEmpty()) {
        return;
    }
    const double scale = std::min(static_cast<double>(page.width()) / size.width(),
                                  static_cast<double>(page.height()) / size.height());
    // The widget keeps its aspect ratio, is centred across the page and sits at the top. For a
    // 4000×6000 page and a 1000×2000 widget the scale is min(4, 3) = 3, the drawn width is 3000
    // and the left margin is 500.
    painter.translate(page.x() + (page.width() - size.width() * scale) / 2, page.y());
    painter.scale(scale, scale);
    widget.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
}

} // namespace kk
