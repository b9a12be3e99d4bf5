#pragma once

#include "draws/DrawRecord.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <memory>
#include <stdexcept>
#include <vector>

class QIODevice;

namespace kk {

/// An input/output error of the draw database: it ends the action that met it.
class DrawFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Reads a draw database record by record, from the start, the way every reader of the program
/// scans it. The file is opened by the constructor and closed by the destructor; nothing is cached.
class DrawReader {
public:
    /// Opens the file at `path`; throws DrawFileError when it is missing or cannot be read.
    explicit DrawReader(const QString& path);
    /// Reads from an already open device (tests use failing devices).
    explicit DrawReader(QIODevice& device, const QString& name = QStringLiteral("device"));
    ~DrawReader();
    DrawReader(const DrawReader&) = delete;
    DrawReader& operator=(const DrawReader&) = delete;

    /// True when no byte is left.
    bool atEnd() const;
    /// The next record. Throws DrawFileError when the read fails or fewer than 32 bytes are left
    /// (a file whose length is not a multiple of 32); the reader is at its end afterwards.
    TZiehung next();

private:
    void refill();

    std::unique_ptr<QFile> m_file;
    QIODevice* m_device = nullptr;
    QString m_name;
    QByteArray m_block;     ///< bytes read ahead from the device
    qsizetype m_offset = 0; ///< start of the next record in m_block
};

/// Every record of the database at `path`, in file order. Throws DrawFileError.
std::vector<TZiehung> readAllDraws(const QString& path);

/// Writes `records` as a complete database, atomically (a temporary file renamed over `path`).
/// Throws DrawFileError.
void writeAllDraws(const QString& path, const std::vector<TZiehung>& records);

/// Writes `records` to an open device. Throws DrawFileError when the device fails.
void writeDraws(QIODevice& device, const std::vector<TZiehung>& records);

/// Creates an empty database file at `path`. Throws DrawFileError.
void createEmptyDrawFile(const QString& path);

} // namespace kk
