// Guards the one message dialog every window uses: its caption by type, the
// button set and the results it returns, its centring on the active window,
// and the sink
// that lets tests answer messages without a modal box.
#include <QtTest>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "gui/base/MessageDlg.h"

using namespace orv;

// Every test drives MessageDlgCtr either through a real modal QMessageBox, answered by a timer, or
// through RecordingMessageSink.
class TestMessageDlg : public QObject {
    Q_OBJECT
private:
    // Answers the next modal message box by clicking the button with the given text.
    void clickLater(const QString& buttonText, QString* caption = nullptr, QPoint* pos = nullptr,
                    QSize* size = nullptr)
    {
        // The timer fires inside the modal loop MessageDlgCtr runs, so the box is open by then;
        // the captured pointers name the caller's locals, which live on because the caller is
        // still inside that call.
        QTimer::singleShot(50, this, [=] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            if (caption) *caption = box->windowTitle();
            if (pos) *pos = box->pos();
            if (size) *size = box->size();
            for (QAbstractButton* b : box->buttons()) {
                // Mnemonic ampersands are removed so "&Yes" matches "Yes".
                if (b->text().remove(QLatin1Char('&')) == buttonText) {
                    b->click();
                    return;
                }
            }
            // The test fails with the text looked for when no button carries it.
            QFAIL(qPrintable(QStringLiteral("no button ") + buttonText));
        });
    }

private Q_SLOTS:
    void resultsOfRealBox_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<QString>("click");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("result");
        // Types are given as ints and cast to MsgType; each row names the caption that type must
        // give, and type 4 must show ORV.
        QTest::newRow("error OK") << 1 << Btn::OK << "OK" << "Error" << MR::OK;
        QTest::newRow("confirmation no") << 3 << Btn::YesNo << "No" << "Confirmation" << MR::No;
        QTest::newRow("warning cancel") << 0 << Btn::OKCancel << "Cancel" << "Warning" << MR::Cancel;
        QTest::newRow("yes no all: all") << 3 << Btn::YesNoAll << "All" << "Confirmation" << MR::All;
        QTest::newRow("custom shows title") << 4 << Btn::OK << "OK" << "ORV" << MR::OK;
    }
    void resultsOfRealBox()
    {
        QFETCH(int, type);
        QFETCH(int, buttons);
        QFETCH(QString, click);
        QFETCH(QString, caption);
        QFETCH(int, result);
        QString seen;
        clickLater(click, &seen);
        QCOMPARE(MessageDlgCtr(QStringLiteral("Statement.\r\rTry again."), static_cast<MsgType>(type), buttons), result);
        QCOMPARE(seen, caption);
    }

    // A question before a deletion starts on the answer that keeps the data, so
    // Enter never deletes; the sink is told that default.
    void deleteQuestionDefaultsToSafeAnswer_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("safe");
        QTest::addColumn<int>("result");
        QTest::newRow("yes no") << Btn::YesNo << Btn::No << MR::No;
        QTest::newRow("ok cancel") << Btn::OKCancel << Btn::Cancel << MR::Cancel;
        QTest::newRow("yes no all") << Btn::YesNoAll << Btn::No << MR::No;
    }
    void deleteQuestionDefaultsToSafeAnswer()
    {
        QFETCH(int, buttons);
        QFETCH(int, safe);
        QFETCH(int, result);
        // deleteQuestion must set the keep-the-data button as the default: No for Yes/No and
        // Yes/No/All, Cancel for OK/Cancel.
        const Message q = Message::deleteQuestion(QStringLiteral("Delete?"), buttons);
        QCOMPARE(q.defaultButton, safe);
        QString defaultText;
        // Return is pressed instead of a click, so the result is whatever the default button
        // returns; its text is recorded for the check below.
        QTimer::singleShot(50, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            if (box->defaultButton())
                defaultText = box->defaultButton()->text().remove(QLatin1Char('&'));
            QTest::keyClick(box, Qt::Key_Return);
        });
        QCOMPARE(MessageDlgCtr(q), result);
        QCOMPARE(defaultText, safe == Btn::No ? QStringLiteral("No") : QStringLiteral("Cancel"));

        // The sink must receive the same default as the real box.
        RecordingMessageSink sink;
        MessageDlgCtr(q);
        QCOMPARE(sink.shown.size(), 1);
        QCOMPARE(sink.shown[0].defaultButton, safe);
    }

    // A date with blanks in a question is never broken over two lines of the box.
    void datesStayOnOneLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        // U+00A0 is the no-break space that must replace the blanks inside a date.
        const QString nb(QChar(0x00A0));
        QTest::newRow("day month year") << "Delete the transaction on 16 Sep 2026?"
                                        << "Delete the transaction on 16" + nb + "Sep" + nb + "2026?";
        QTest::newRow("month day, year") << "Delete it on Sep 16, 2026?" << "Delete it on Sep" + nb + "16," + nb + "2026?";
        // A numeric date has no blanks to join, and plain numbers in words are not dates, so both
        // must pass unchanged.
        QTest::newRow("numeric date untouched") << "Delete it on 9/16/2026?" << "Delete it on 9/16/2026?";
        QTest::newRow("words untouched") << "Delete 12 old records?" << "Delete 12 old records?";
    }
    void datesStayOnOneLine()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QString seen;
        QTimer::singleShot(50, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            seen = box->text();
            box->button(QMessageBox::Ok)->click();
        });
        MessageDlgCtr(text, MsgType::Information, Btn::OK);
        QCOMPARE(seen, shown);
    }

    void centredOnActiveWindow()
    {
        QWidget w;
        w.setGeometry(200, 150, 700, 500);
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QPoint pos;
        QSize size;
        clickLater(QStringLiteral("OK"), nullptr, &pos, &size);
        MessageDlgCtr(QStringLiteral("Centred?"), MsgType::Information, Btn::OK);
        // The frame includes the window decorations; centring means left + (frame width - box
        // width) / 2, with 2 pixels allowed for rounding.
        const QRect frame = w.frameGeometry();
        QVERIFY2(qAbs(pos.x() - (frame.left() + (frame.width() - size.width()) / 2)) <= 2,
                 qPrintable(QStringLiteral("x=%1").arg(pos.x())));
        QVERIFY(qAbs(pos.y() - (frame.top() + (frame.height() - size.height()) / 2)) <= 2);
    }

    void sinkRecordsAndAnswers()
    {
        RecordingMessageSink sink;
        // The one queued answer is used by the first call only; the two calls after it fall back
        // to the default choice.
        sink.answers << MR::No;
        QCOMPARE(MessageDlgCtr(QStringLiteral("First?"), MsgType::Confirmation, Btn::YesNo), MR::No);
        // With no answer queued the sink takes the first of OK, Yes, Cancel, No.
        QCOMPARE(MessageDlgCtr(Message::error(QStringLiteral("Bad."))), MR::OK);
        // With OK and Cancel offered and nothing queued, OK comes first in the fallback order and
        // is returned.
        QCOMPARE(MessageDlgCtr(QStringLiteral("Sure?"), MsgType::Warning, Btn::OKCancel), MR::OK);
        QCOMPARE(sink.texts(), (QStringList{"First?", "Bad.", "Sure?"}));
        QCOMPARE(sink.shown[1].type, MsgType::Error);
        QCOMPARE(sink.shown[2].buttons, Btn::OKCancel);
    }
};

QTEST_MAIN(TestMessageDlg)
#include "tst_messagedlg.moc"
