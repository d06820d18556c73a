#include "window/HelpText.h"

#include <string>

namespace {

// Where the help message sends people for more; none yet.
constexpr char16_t webAddress[] = u"";

}  // namespace

QString helpText()
{
    const QString crlf = QStringLiteral("\r\n");
    // One piece of the message a line.
    // clang-format off
    return QStringLiteral("\r") +
           QStringLiteral("点击【英文】菜单项选择英文文本；") + crlf +
           QStringLiteral("点击【中文】菜单项选择中文文本；") + crlf +
           QStringLiteral("点击【开始】菜单项开始进行考试；") + crlf +
           QStringLiteral("点击【停止】菜单项可以结束考试；") + crlf +
           QStringLiteral("在行内可用退格键删除错误的输入；  ") +
           // The web address, after a blank line; no line at all while there is none to give.
           (std::char_traits<char16_t>::length(webAddress) == 0
                ? QString()
                : crlf + crlf + QStringLiteral("网址：") + QString::fromUtf16(webAddress));
    // clang-format on
}
