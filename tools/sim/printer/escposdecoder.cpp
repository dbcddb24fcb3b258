/*
 * Reads a printer's byte stream one command at a time and turns it into a list of commands, some
 * totals and a single picture of the receipt. The loop looks at the bytes ahead through a small
 * reader, consumes a command only after checking that it is complete, and sets its raster data
 * aside. The picture is put together after the whole stream has been read, so a failed result
 * never has one, though it keeps the commands read up to that point. An empty stream succeeds with
 * no commands and no picture. The JSON summary accepts either outcome.
 */
#include "sim/printer/escposdecoder.h"


namespace brelo::sim {

namespace {

struct Raster {
    int bytesPerRow = 0;
    int rows = 0;
    QByteArray data;
};

// Keeps a reference to the bytes, so they must outlive it. at() counts from the current position
// and does not check the range, and take() near the end returns fewer bytes while still moving on
// by n; callers therefore ask has() first.
class Reader {
public:
    explicit Reader(const QByteArray &s) : s_(s) {}
    bool has(qsizetype n) const { return pos_ + n <= s_.size(); }
    // The cast matters where char is signed: a byte of 0x80 would otherwise read as -128 and spoil
    // the size sums in the raster header.
    uchar at(qsizetype i) const { return uchar(s_.at(pos_ + i)); }
    qsizetype pos() const { return pos_; }
    void skip(qsizetype n) { pos_ += n; }
    QByteArray take(qsizetype n)
    {
        QByteArray out = s_.mid(pos_, n);
        pos_ += n;
        return out;
    }
    bool done() const { return pos_ >= s_.size(); }

private:
    const QByteArray &s_;
    qsizetype pos_ = 0;
};

QString hex(uchar b) { return QStringLiteral("0x%1").arg(b, 2, 16, QLatin1Char('0')); }

} // namespace

DecodedReceipt decodeEscPos(const QByteArray &stream)
{
    DecodedReceipt out;
    out.bytes = stream.size();
    Reader r(stream);
    char alignment = 'L';
    std::vector<Raster> rasters;
    const auto fail = [&](qsizetype offset, const QString &why) {
        out.error = why;
        out.errorOffset = offset;
        return out;
    };
    while (!r.done()) {
        const qsizetype at = r.pos();
        // The loop condition guarantees this one byte. The shortest known command has two, so a
        // single byte left at the end is reported as cut short, whatever it is.
        const uchar b0 = r.at(0);
        if (!r.has(2))
            return fail(at, QStringLiteral("a command cut short"));
        const uchar b1 = r.at(1);
        EscPosCommand cmd;
        cmd.offset = at;
        if (b0 == 0x1b && b1 == 0x40) { // ESC @ initialise
            cmd.name = QStringLiteral("ESC @");
            r.skip(2);
            // Initialising also ends an earlier ESC a, so a raster after it counts as left-aligned
            // until the alignment is set again.
            alignment = 'L';
        } else if (b0 == 0x1c && b1 == 0x2e) { // FS . cancel Kanji mode
            cmd.name = QStringLiteral("FS .");
            r.skip(2);
        } else if ((b0 == 0x1b && (b1 == 0x21 || b1 == 0x61 || b1 == 0x64)) || (b0 == 0x1d && (b1 == 0x21 || b1 == 0x56))) {
            // These commands share a length of three bytes. The condition above has already paired
            // each second byte with its first, so the branches below may test b1 alone for 0x61
            // and 0x64, and what remains is GS V.
            if (!r.has(3))
                return fail(at, QStringLiteral("a command cut short"));
            const uchar n = r.at(2);
            if (b0 == 0x1b && b1 == 0x21) {
                cmd.name = QStringLiteral("ESC !");
            } else if (b0 == 0x1d && b1 == 0x21) {
                cmd.name = QStringLiteral("GS !");
            } else if (b1 == 0x61) {
                cmd.name = QStringLiteral("ESC a");
                // The value may come as a number or as its ASCII digit, so 1 and '1' (0x31) both
                // mean centred.
                if (n == 0 || n == '0')
                    alignment = 'L';
                else if (n == 1 || n == '1')
                    alignment = 'C';
                else if (n == 2 || n == '2')
                    alignment = 'R';
                else
                    return fail(at, QStringLiteral("ESC a with ") + hex(n));
            } else if (b1 == 0x64) {
                cmd.name = QStringLiteral("ESC d");
                out.feedLines += n;
            } else {
                cmd.name = QStringLiteral("GS V");
                // This form has a fourth byte, so it does its own skip and recording and then
                // continues; falling through would skip three bytes more and record the cut twice.
                // Its feed is kept in params and not added to feedLines.
                if (n == 65 || n == 66) { // feed n' and cut
                    if (!r.has(4))
                        return fail(at, QStringLiteral("a command cut short"));
                    cmd.params = QByteArray(1, char(n)) + char(r.at(3));
                    r.skip(4);
                    out.cuts += 1;
                    out.commands.push_back(cmd);
                    continue;
                }
                if (n != 0 && n != 1 && n != '0' && n != '1')
                    return fail(at, QStringLiteral("GS V with ") + hex(n));
                out.cuts += 1;
            }
            cmd.params = QByteArray(1, char(n));
            r.skip(3);
        } else if (b0 == 0x1d && b1 == 0x76) { // GS v 0 raster bit image
            if (!r.has(8))
                return fail(at, QStringLiteral("a raster header cut short"));
            if (r.at(2) != 0x30)
                return fail(at, QStringLiteral("GS v with ") + hex(r.at(2)));
            const uchar m = r.at(3);
            if (m != 0 && m != 48) // the normal mode only: receipts are never sent at double size
                return fail(at, QStringLiteral("GS v 0 mode ") + hex(m));
            // Both sizes come low byte first, x in bytes across and y in dot rows. With xL=72,
            // xH=0, yL=44, yH=1 the raster is 72 bytes (576 dots) wide and 44 + 256 = 300 rows
            // high, so 21600 data bytes must follow.
            const int x = r.at(4) + 256 * r.at(5);
            const int y = r.at(6) + 256 * r.at(7);
            cmd.name = QStringLiteral("GS v 0");
            // After these two lines params holds six bytes, beginning with the 0x30, and the
            // reader stands on the first data byte.
            r.skip(2);
            cmd.params = r.take(6).mid(0);
            if (x == 0 || y == 0)
                return fail(at, QStringLiteral("an empty raster"));
            // Widened before multiplying, because two sizes of 65535 give a product too large for
            // a 32-bit int.
            const qsizetype size = qsizetype(x) * y;
            if (!r.has(size))
                return fail(at, QStringLiteral("a raster of %1 bytes holds only %2").arg(size).arg(stream.size() - r.pos()));
            rasters.push_back({x, y, r.take(size)});
            out.bandHeights.push_back(y);
            out.bandAlignments.push_back(alignment);
        } else {
            return fail(at, QStringLiteral("unknown byte ") + hex(b0));
        }
        out.commands.push_back(cmd);
    }
    out.cutLast = !out.commands.empty() && out.commands.back().name == QLatin1String("GS V");

    if (!rasters.empty()) {
        const int bytesPerRow = rasters.front().bytesPerRow;
        int height = 0;
        for (const Raster &raster : rasters) {
            // Rows are stacked into one image with a single width, so all bands must agree. The
            // offset is 0 because the mismatch belongs to no single command.
            if (raster.bytesPerRow != bytesPerRow)
                return fail(0, QStringLiteral("the rasters differ in width"));
            height += raster.rows;
        }
        out.widthDots = bytesPerRow * 8;
        QImage image(out.widthDots, height, QImage::Format_Grayscale8);
        int top = 0;
        for (const Raster &raster : rasters) {
            for (int row = 0; row < raster.rows; ++row) {
                uchar *line = image.scanLine(top + row);
                const auto *bits = reinterpret_cast<const uchar *>(raster.data.constData()) + qsizetype(row) * bytesPerRow;
                // The highest bit of a byte is its leftmost dot, and a set bit prints black. Dot
                // 10, for example, is in byte 1 under the mask 0x80 >> 2 = 0x20.
                for (int dot = 0; dot < out.widthDots; ++dot)
                    line[dot] = (bits[dot / 8] & (0x80 >> (dot % 8))) ? 0 : 255;
            }
            top += raster.rows;
        }
        out.image = image;
    }
    out.ok = true;
    return out;
}

// Commands are listed by name only, without offsets or parameters. A receipt without an image gets
// height 0, and one that was read to its end keeps the error offset of -1.
core::Json receiptSummary(const DecodedReceipt &receipt)
{
    core::Json j = core::Json::object();
    j["ok"] = receipt.ok;
    j["error"] = receipt.error.toStdString();
    j["errorOffset"] = receipt.errorOffset;
    j["bytes"] = receipt.bytes;
    j["widthDots"] = receipt.widthDots;
    j["heightDots"] = receipt.image.isNull() ? 0 : receipt.image.height();
    j["bands"] = receipt.bandHeights;
    core::Json alignments = core::Json::array();
    for (char a : receipt.bandAlignments)
        alignments.push_back(std::string(1, a));
    j["alignments"] = alignments;
    j["feedLines"] = receipt.feedLines;
    j["cuts"] = receipt.cuts;
    j["cutLast"] = receipt.cutLast;
    core::Json commands = core::Json::array();
    for (const EscPosCommand &c : receipt.commands)
        commands.push_back(c.name.toStdString());
    j["commands"] = commands;
    return j;
}

} // namespace brelo::sim
