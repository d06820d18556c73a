#pragma once

#include "FakeServices.h"
#include "Form1.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// A shown window with fake services and a practice text loaded, for the tests that type.
class FormFixture {
public:
    // Inside the offscreen platform's 2 px frame, a client area 44 px wide holds lines of 6
    // single-byte or 3 double-byte characters, and three line pairs below the menu bar.
    explicit FormFixture(QSize screen = {2 + 44 + 2, 2 + 21 + 36 * 3 + 2})
    {
        services.screen = QRect(QPoint(0, 0), screen);
        form = std::make_unique<Form1>(services);
        form->show();
        if (!QTest::qWaitForWindowActive(form.get()))
            qFatal("the window did not become active");
    }

    // Loads a UTF-8 practice file through the menu command (mEnglish or mChinese).
    void load(const char* command, const QString& text)
    {
        const QString path = dir.filePath(QStringLiteral("practice.txt"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text.toUtf8()) < 0)
            qFatal("cannot write the practice file");
        file.close();
        services.nextFiles = {path};
        trigger(command);
    }

    void trigger(const char* command) { form->command(QString::fromLatin1(command))->trigger(); }
    bool enabled(const char* command) const { return form->command(QString::fromLatin1(command))->isEnabled(); }

    LineBox* focusLine() const { return qobject_cast<LineBox*>(QApplication::focusWidget()); }

    // Index of the typing line that has the focus, -1 if none does.
    int focusIndex() const
    {
        LineBox* box = focusLine();
        return box && box == form->typingLine(box->index()) ? box->index() : -1;
    }

    QStringList typed() const
    {
        QStringList lines;
        for (int i = 0; i < form->lineCount(); ++i)
            lines << form->typingLine(i)->text();
        return lines;
    }

    // Each key goes where the focus is when it is pressed, as a user's keys do.
    static void type(const QString& text)
    {
        for (const QChar c : text)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    }

    static void commit(QWidget* target, const QString& text)
    {
        QInputMethodEvent event;
        event.setCommitString(text);
        QApplication::sendEvent(target, &event);
    }

    static void paste(QWidget* target, const QString& text)
    {
        QApplication::clipboard()->setText(text);
        QTest::keySequence(target, QKeySequence::Paste);
    }

    // Where the caret goes for position k of a line.
    static QPoint pointAt(LineBox* box, int k)
    {
        QTextCursor cursor(box->document());
        cursor.setPosition(std::min(k, box->length()));
        return box->cursorRect(cursor).center();
    }

    QTemporaryDir dir;
    FakeServices services;
    std::unique_ptr<Form1> form;
};
