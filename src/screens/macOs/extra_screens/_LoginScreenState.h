/*
 * Declares a widget for a log-in step. It keeps the entered email and a busy flag, and it exposes
 * its email field and log-in button. Besides the public logIn, it overrides resizeEvent and has
 * private helpers for the busy state, for a reply tied to a device id, and for sizing.
 */
#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class ValidatedField;
struct ApiReply;

class _LoginScreenState : public QWidget
{
    Q_OBJECT
public:
    explicit _LoginScreenState(QWidget *screen);

    bool isBusy() const { return m_busy; }
    QString email() const { return m_email; }
    ValidatedField *emailField() const { return m_field; }
    QPushButton *logInButton() const { return m_logIn; }

    void logIn();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void setBusy(bool busy);
    void onReply(const QString &deviceId, const ApiReply &reply);
    void applySizes();

    QString m_email;
    bool m_busy = false;

    QWidget *m_screen;
    QLabel *m_logo;
    QWidget *m_logoGap;
    QLabel *m_welcome;
    QLabel *m_prompt;
    QWidget *m_progress;
    ValidatedField *m_field;
    QWidget *m_buttonGap;
    QPushButton *m_logIn;
};
