#pragma once

#include <QByteArrayView>

namespace kk {

/// Reads the bytes of a line file line by line, the one rule of the program's line files (tip
/// files, draw CSV files), the one splitLines keeps for decoded text: CR LF, LF and a lone CR
/// each end a line; a break at the very end starts no further line. A line is a view into the
/// text, without its break.
class LineReader {
public:
    explicit LineReader(QByteArrayView text) : m_text(text) {}

    bool atEnd() const { return m_next >= m_text.size(); }

    /// The next line; only while !atEnd().
    QByteArrayView next() {
        const qsizetype size = m_text.size();
        qsizetype end = m_next;
        while (end < size && m_text[end] != '\n' && m_text[end] != '\r') {
            ++end;
        }
        const QByteArrayView line = m_text.sliced(m_next, end - m_next);
        m_next = end;
        if (m_next < size) {
            const bool crLf = m_text[m_next] == '\r' && m_next + 1 < size && m_text[m_next + 1] == '\n';
            m_next += crLf ? 2 : 1;
        }
        return line;
    }

private:
    QByteArrayView m_text;
    qsizetype m_next = 0;
};

} // namespace kk
