#pragma once

#include "text/PracticeText.h"
#include "text/TextDecoder.h"

#include <QString>

#include <functional>

// Reads a practice file once, streaming: decoded, split into lines, filtered and trimmed on the
// way, and only as far as its text can still reach the screen.
namespace TextFile {

struct Result {
    enum class Status {
        Loaded,
        NoUsableText,  // read through, and nothing of it suits the mode
        Unreadable,    // see reason
        Cancelled,     // by the progress callback
    };
    Status status = Status::Unreadable;
    QString text;    // the practice text when Loaded
    QString reason;  // why the file could not be read, for the user, when Unreadable
    TextDecoder::Encoding encoding = TextDecoder::Encoding::Unknown;
    qint64 bytesRead = 0;
    qint64 skippedBytes = 0;  // of a UTF-8 text, bytes that were no part of a character
};

// The pipeline without the file: bytes in, the practice text of a mode out, with the same rules
// as load().
class TextReader {
public:
    enum class Status {
        More,  // give it more bytes, or finish()
        Full,  // nothing further can change the text
    };

    TextReader(PracticeText::Mode mode, qsizetype limit, TextDecoder::Encoding force = TextDecoder::Encoding::Unknown);
    ~TextReader();
    TextReader(const TextReader&) = delete;
    TextReader& operator=(const TextReader&) = delete;

    Status feed(QByteArrayView bytes);
    // End of the file.
    Status finish();
    QString text();
    // As far as it was read: ASCII alone is UTF-8.
    TextDecoder::Encoding encoding() const
    {
        const TextDecoder::Encoding read = m_decoder.encoding();
        return read == TextDecoder::Encoding::Unknown ? TextDecoder::Encoding::Utf8 : read;
    }
    qint64 skippedBytes() const { return m_decoder.skippedBytes(); }

private:
    void split(QStringView text);

    TextDecoder m_decoder;
    PracticeText::Collector m_collector;
    bool m_afterCr = false;
    bool m_lineOpen = false;
};

// Small enough that a full grid is usually read in one go without decoding much more than it needs.
constexpr qsizetype chunkSize = 64 << 10;

struct Read {
    QString text;
    TextDecoder::Encoding encoding = TextDecoder::Encoding::Unknown;
    qint64 skippedBytes = 0;
};
// The practice text of bytes held in memory, given to the reader `piece` bytes at a time, as
// load() reads a file.
Read read(QByteArrayView bytes, PracticeText::Mode mode, qsizetype limit, qsizetype piece = chunkSize);

// Called after each chunk read with the bytes read so far and the file's size; returning false
// cancels the load.
using Progress = std::function<bool(qint64 done, qint64 total)>;

// limit: how many characters of the practice text can be shown; -1 for all of them.
Result load(const QString& path, PracticeText::Mode mode, qsizetype limit, const Progress& progress = {});

}  // namespace TextFile
