#pragma once
// Drives the modal dialogs and message boxes that code under test opens: each new modal widget
// gets the next step of the script. A modal widget that no step is left for is a test failure;
// it is closed so the test goes on rather than hanging.

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

class ModalScript {
public:
    using Step = std::function<void(QWidget*)>;

    ModalScript()
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
        m_timer.start();
    }

    ModalScript& Then(Step step)
    {
        m_steps.push_back(std::move(step));
        return *this;
    }
    size_t StepsDone() const { return m_next; }
    size_t StepsLeft() const { return m_steps.size() - m_next; }

private:
    void Poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal->property(kSeen).toBool())
            return;
        modal->setProperty(kSeen, true);
        if (m_next == m_steps.size()) {
            ADD_FAILURE() << "unexpected modal window: " << modal->metaObject()->className() << " \""
                          << modal->windowTitle().toStdString() << "\" "
                          << (qobject_cast<QMessageBox*>(modal)
                                     ? qobject_cast<QMessageBox*>(modal)->text().toStdString()
                                     : std::string());
            Later(modal, [](QWidget* w) { w->close(); });
            return;
        }
        m_steps[m_next++](modal);
    }

    static constexpr const char* kSeen = "quorlinTestSeen";
    QTimer m_timer;
    std::vector<Step> m_steps;
    size_t m_next = 0;

public:
    /// Runs the action on the widget once control is back in the event loop, so that a modal
    /// window it opens in turn is met by the next step.
    static void Later(QWidget* widget, std::function<void(QWidget*)> action)
    {
        QTimer::singleShot(0, widget, [widget, action] { action(widget); });
    }
};

/// What a message box showed.
struct ShownMessage {
    QString text;
    QString caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    int count = 0;
};

/// A step that records the message box and presses its button (its first, or the named one).
inline ModalScript::Step AcceptMessage(
    ShownMessage* shown, QMessageBox::StandardButton press = QMessageBox::NoButton)
{
    return [shown, press](QWidget* widget) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        EXPECT_NE(box, nullptr) << "expected a message box, got " << widget->metaObject()->className();
        if (!box) {
            ModalScript::Later(widget, [](QWidget* w) { w->close(); });
            return;
        }
        if (shown) {
            shown->text = box->text();
            shown->caption = box->windowTitle();
            shown->icon = box->icon();
            shown->buttons.clear();
            for (QAbstractButton* button : box->buttons())
                shown->buttons.append(button->text());
            ++shown->count;
        }
        ModalScript::Later(box, [press](QWidget* w) {
            auto* b = static_cast<QMessageBox*>(w);
            QAbstractButton* button =
                press == QMessageBox::NoButton ? b->buttons().value(0) : b->button(press);
            if (button)
                button->click();
            else
                b->close();
        });
    };
}

/// What a file dialog offered.
struct ShownFileDialog {
    QStringList nameFilters;
    QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptOpen;
    QString caption;
    QString directory; ///< the folder it started in
    int count = 0;
};

/// A step that records the file dialog and chooses the file, or cancels when path is empty.
inline ModalScript::Step ChooseFile(const QString& path, ShownFileDialog* shown = nullptr)
{
    return [path, shown](QWidget* widget) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        EXPECT_NE(dialog, nullptr) << "expected a file dialog, got " << widget->metaObject()->className();
        if (!dialog) {
            ModalScript::Later(widget, [](QWidget* w) { w->close(); });
            return;
        }
        if (shown) {
            shown->nameFilters = dialog->nameFilters();
            shown->acceptMode = dialog->acceptMode();
            shown->caption = dialog->windowTitle();
            shown->directory = dialog->directory().absolutePath();
            ++shown->count;
        }
        if (path.isEmpty()) {
            ModalScript::Later(dialog, [](QWidget* w) { static_cast<QFileDialog*>(w)->reject(); });
            return;
        }
        dialog->selectFile(path);
        ModalScript::Later(dialog, [](QWidget* w) { static_cast<QDialog*>(w)->accept(); });
    };
}

/// A step that closes whatever modal window it meets, as Esc would.
inline ModalScript::Step CloseWindow(QString* caption = nullptr)
{
    return [caption](QWidget* widget) {
        if (caption)
            *caption = widget->windowTitle();
        ModalScript::Later(widget, [](QWidget* w) {
            if (auto* dialog = qobject_cast<QDialog*>(w))
                dialog->reject();
            else
                w->close();
        });
    };
}
