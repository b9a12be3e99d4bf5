#pragma once

#include "wheel/Wheel.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace kk {

/// The rows of a system as tip files: twelve rows a file (the last one may hold fewer), each in
/// the tip-file format of a sheet with the five main numbers, the bonus ball (an empty box when
/// the row has none) and an empty extra cell.
std::vector<QByteArray> wheelTipFiles(const std::vector<WheelRow>& rows);

/// The printable list of a system: a header naming the chosen numbers, the guarantee "t if m",
/// the number of rows and the lower bound with its kind, a line of tildes, an empty line, then one
/// numbered line per row with the five numbers as "%2d" and the bonus ball when it has one. UTF-8,
/// lines end in CR LF.
QByteArray wheelListText(const WheelRequest& request, const WheelResult& result);

/// Writes the system into `folder`: the tip files as "<baseName>-01.vlt", "<baseName>-02.vlt", ...
/// (two digits, more when there are more than 99 files) and the list as "<baseName>.txt", each
/// through the atomic writer. Returns the paths written, the tip files first. Throws FileError
/// when a file cannot be written; the files written before it stay.
QStringList writeWheelFiles(const QString& folder, const QString& baseName, const WheelRequest& request,
                            const WheelResult& result);

} // namespace kk
