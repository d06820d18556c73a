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
    qint64 bytesRead = 0;  // in all, counting a second pass
};

// The pipeline without the file: bytes in, the practice text of a mode out, with the same rules
// as load() (but no second pass: see Status::NotUtf8).
class TextReader {
public:
    enum class Status {
        More,     // give it more bytes, or finish()
        Full,     // nothing further can change the text
        NotUtf8,  // taken for UTF-8, it is not: start again with a reader forced to GB18030
    };

    TextReader(PracticeText::Mode mode, qsizetype limit, TextDecoder::Encoding force = TextDecoder::Encoding::Unknown);
    ~TextReader();
    TextReader(const TextReader&) = delete;
    TextReader& operator=(const TextReader&) = delete;

    Status feed(QByteArrayView bytes);
    // End of the file.
    Status finish();
    QString text();
    TextDecoder::Encoding encoding() const { return m_decoder.encoding(); }

private:
    void split(QStringView text);

    TextDecoder m_decoder;
    PracticeText::Collector m_collector;
    bool m_afterCr = false;
    bool m_lineOpen = false;
};

// The practice text of bytes held in memory; decides the encoding as load() does.
QString read(QByteArrayView bytes, PracticeText::Mode mode, qsizetype limit);

// Called after each chunk read with the bytes read so far and the file's size; returning false
// cancels the load.
using Progress = std::function<bool(qint64 done, qint64 total)>;

// Small enough that a full grid is usually read in one go without decoding much more than it needs.
constexpr qsizetype chunkSize = 64 << 10;

// limit: how many characters of the practice text can be shown; -1 for all of them.
Result load(const QString& path, PracticeText::Mode mode, qsizetype limit, const Progress& progress = {});

}  // namespace TextFile
