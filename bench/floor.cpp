// The floor the start-up is measured against: a bare Qt window of the program's shape (a menu bar
// of six commands, and a grey client area covered by as many line boxes as the grid holds), with
// nothing else: no fonts chosen, no icon, no sound, no text. Built as clavorin_bare_floor, its line
// boxes are plain widgets, as the program's own lines are; built as clavorin_floor, they are the
// stock QTextEdit the lines once were (kept as history, and for its blinking caret). With "caret", the first line is
// shown and has the focus, so that its caret blinks: the floor of an idle run. With "tick", also a 100 ms timer that
// writes the seconds gone into the caption, as a run's clock does: the floor of an idle run that keeps its caption
// live.

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QTextEdit>
#include <QTimer>

#ifdef CLAVORIN_BARE_FLOOR
// A plain widget of a line's size, and nothing more.
using LineWidget = QWidget;
#else
using LineWidget = QTextEdit;
#endif

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Floor"));
    for (const char* caption : {"&English", "&Chinese", "&Begin", "&Stop", "E&xit", "&Help"})
        window.menuBar()->addAction(QString::fromLatin1(caption));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    auto* client = new QWidget(&window);
    window.setCentralWidget(client);
    const int rows = (screen.height() - window.menuBar()->sizeHint().height()) / 18;
    const bool tick = argc > 1 && qstrcmp(argv[1], "tick") == 0;
    const bool caret = tick || (argc > 1 && qstrcmp(argv[1], "caret") == 0);
    for (int row = 0; row < rows; ++row) {
        auto* line = new LineWidget(client);
        line->setGeometry(0, 18 * row, screen.width(), 18);
#ifndef CLAVORIN_BARE_FLOOR
        line->setLineWrapMode(QTextEdit::NoWrap);
        line->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        line->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        line->setFrameShape(QFrame::NoFrame);
#endif
        if (caret && row == 0)
            line->setFocus();
        else
            line->hide();
    }
    QTimer timer;
    QElapsedTimer clock;
    if (tick) {
        clock.start();
        QObject::connect(&timer, &QTimer::timeout, &window, [&] {
            const qint64 seconds = clock.elapsed() / 1000;
            window.setWindowTitle(QStringLiteral("Floor %1:%2").arg(seconds / 60).arg(seconds % 60));
        });
        timer.start(100);
    }
    window.setGeometry(screen);
    window.show();
    return QApplication::exec();
}
