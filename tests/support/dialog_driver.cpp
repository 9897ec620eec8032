#include "tests/support/dialog_driver.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QWindow>
#include <QtTest>

#include <algorithm>

namespace {

// How long a dialog that a step has answered may stand in front, untouched, before it counts
// as left with nobody to answer it. Far beyond what any step's own follow-up needs.
constexpr qint64 kNobodyAnswers = 5000;

} // namespace

DialogDriver::DialogDriver()
{
    connect(&timer_, &QTimer::timeout, this, &DialogDriver::poll);
    timer_.start(0);
}

DialogDriver::~DialogDriver()
{
    for (const QPointer<QWidget>& w : seen_)
        if (w)
            w->removeEventFilter(this);
}

DialogDriver& DialogDriver::then(Step step)
{
    steps_.push_back(std::move(step));
    return *this;
}

bool DialogDriver::seen(const QWidget* w) const
{
    for (const QPointer<QWidget>& s : seen_)
        if (s == w)
            return true;
    return false;
}

bool DialogDriver::eventFilter(QObject* watched, QEvent* event)
{
    // A dialog that closed and is shown again is a new one.
    if (event->type() == QEvent::Hide) {
        watched->removeEventFilter(this);
        seen_.erase(
            std::remove_if(seen_.begin(), seen_.end(),
                           [watched](const QPointer<QWidget>& s) { return !s || s == watched; }),
            seen_.end());
    }
    return QObject::eventFilter(watched, event);
}

void DialogDriver::poll()
{
    QWidget* w = QApplication::activeModalWidget();
    if (w && seen(w)) {
        // A dialog whose step has finished is in front again and stays there: nobody will
        // answer it (a step expected it to close, or a box that never came). It is closed,
        // and the test fails, instead of waiting for the watchdog.
        const bool answered = std::any_of(answered_.begin(), answered_.end(),
                                          [w](const QPointer<QWidget>& a) { return a == w; });
        if (!answered) {
            waiting_.invalidate();
        } else if (!waiting_.isValid() || waitingOn_ != w) {
            waitingOn_ = w;
            waiting_.start();
        } else if (waiting_.hasExpired(kNobodyAnswers)) {
            waiting_.invalidate();
            QTest::qFail(qPrintable(QString::fromLatin1(w->metaObject()->className()) +
                                    QStringLiteral(" '") + w->windowTitle() +
                                    QStringLiteral("' stayed open with nobody to answer it")),
                         __FILE__, __LINE__);
            closeLeft(w);
        }
        return;
    }
    waiting_.invalidate();
    if (!w)
        return;
    // A dialog is answered once it is on the screen, shown whole as a person sees it; a slow
    // machine may get to a step before a dialog that came up has sized itself.
    const bool progressWindow = qobject_cast<QProgressDialog*>(w);
    if (!progressWindow && !(w->windowHandle() && w->windowHandle()->isExposed()))
        return;
    seen_.emplace_back(w);
    w->installEventFilter(this);
    if (auto* progress = qobject_cast<QProgressDialog*>(w)) {
        ++ProgressSeen;
        ProgressMaximum = progress->maximum();
        return;
    }
    if (next_ >= static_cast<int>(steps_.size())) {
        Unexpected << QString::fromLatin1(w->metaObject()->className()) + QStringLiteral(" '") +
                          w->windowTitle() + QLatin1Char('\'');
        // Off the script: that box, and then every dialog that a finished step left open,
        // waits for nobody, and would hold the test until the watchdog ends it.
        QMetaObject::invokeMethod(
            this,
            [this, target = QPointer<QWidget>(w)] {
                closeLeft(target);
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        for (auto it = answered_.rbegin(); it != answered_.rend(); ++it)
                            closeLeft(*it);
                    },
                    Qt::QueuedConnection);
            },
            Qt::QueuedConnection);
        return;
    }
    // Run outside the timer's slot, so that a dialog the step opens is answered as well.
    QPointer<QWidget> target = w;
    Step step = steps_[next_++];
    QMetaObject::invokeMethod(
        this,
        [this, target, step] {
            if (!target)
                return;
            const qsizetype before = Unexpected.size();
            step(target);
            // A step that failed, or during which a box came that no step answers, may have
            // left its dialog open; it must not hang the test.
            if (QTest::currentTestFailed() || Unexpected.size() > before)
                closeLeft(target);
            else if (target)
                answered_.emplace_back(target);
        },
        Qt::QueuedConnection);
}

void DialogDriver::closeLeft(QWidget* w)
{
    auto* dialog = qobject_cast<QDialog*>(w);
    if (!dialog || !dialog->isVisible())
        return;
    dialog->reject();
    // A dialog that takes no cancel is ended all the same.
    if (dialog->isVisible())
        dialog->done(QDialog::Rejected);
}

namespace {

void press(QWidget* dialog, QDialogButtonBox::ButtonRole role)
{
    for (QDialogButtonBox* box : dialog->findChildren<QDialogButtonBox*>())
        for (QAbstractButton* button : box->buttons())
            if (box->buttonRole(button) == role && button->isVisible()) {
                if (!button->isEnabled())
                    break;
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
    if (auto* d = qobject_cast<QDialog*>(dialog))
        d->reject();
    QFAIL("no such button");
}

} // namespace

void DialogDriver::Accept(QWidget* dialog)
{
    press(dialog, QDialogButtonBox::AcceptRole);
}

void DialogDriver::Reject(QWidget* dialog)
{
    press(dialog, QDialogButtonBox::RejectRole);
}

void DialogDriver::Type(QWidget* edit, const QString& text)
{
    QVERIFY(edit);
    auto* line = qobject_cast<QLineEdit*>(edit);
    QVERIFY(line);
    // The dialog is the active window with the focus in the field, as for a person typing.
    QApplication::setActiveWindow(line->window());
    line->setFocus();
    line->selectAll();
    QTest::keyClick(line, Qt::Key_Delete);
    QTest::keyClicks(line, text);
    // A completion list that opened while typing is dismissed, as a click elsewhere would.
    while (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
}
