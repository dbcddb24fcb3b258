#pragma once
// The virtual receipt printer's reading of an ESC/POS stream, written from the command set alone
// (not from the client's encoder, so one mistaken idea cannot hide on both sides). Strict: only the
// commands a raster receipt uses are known; any other byte ends the reading with its offset.
#include "core/json.h"
#include <QByteArray>
#include <QImage>
#include <QString>
#include <vector>

namespace brelo::sim {

struct EscPosCommand {
    qsizetype offset = 0;
    QString name;      // "ESC @", "ESC !", "GS !", "FS .", "ESC a", "GS v 0", "ESC d", "GS V"
    QByteArray params; // the bytes after the command's own (for GS v 0: m xL xH yL yH)
};

struct DecodedReceipt {
    bool ok = false;
    QString error;             // why the reading stopped
    qsizetype errorOffset = -1;
    qsizetype bytes = 0;
    std::vector<EscPosCommand> commands;
    // Every raster stacked top to bottom; 8 dots for each data byte across, black and white.
    QImage image;
    int widthDots = 0;
    std::vector<int> bandHeights;
    std::vector<char> bandAlignments; // 'L', 'C' or 'R' in force at each raster
    int feedLines = 0;
    int cuts = 0;
    bool cutLast = false;      // a cut is the last command
};

DecodedReceipt decodeEscPos(const QByteArray &stream);

// {"ok", "error", "errorOffset", "bytes", "widthDots", "heightDots", "bands", "alignments",
//  "feedLines", "cuts", "cutLast", "commands"}.
core::Json receiptSummary(const DecodedReceipt &receipt);

} // namespace brelo::sim
