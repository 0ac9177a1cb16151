#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

class QStackedLayout;

// The loading pattern of every screen: one pending load, started when the
// widget is first shown, a centred progress indicator until it completes, then
// the content built by the builder. reload() replaces the pending load; a
// completion of a replaced load is ignored, so the newest load always wins.
class ScreenLoader : public QWidget
{
    Q_OBJECT
public:
    using Done = std::function<void()>;
    using Loader = std::function<void(Done)>;
    using Builder = std::function<QWidget *()>;

    // An empty loader completes at once.
    ScreenLoader(Loader loader, Builder builder, QWidget *parent = nullptr);

    void reload();
    void rebuild(); // builds the content again from the current state
    bool isLoading() const { return m_loading; }
    QWidget *content() const { return m_content; }
    void setProgressWidget(QWidget *progress); // replaces the default indicator

signals:
    void loaded();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void finish(quint64 generation);

    Loader m_loader;
    Builder m_builder;
    QStackedLayout *m_layout;
    QWidget *m_progress;
    QPointer<QWidget> m_content;
    quint64 m_generation = 0;
    bool m_started = false;
    bool m_loading = false;
};
