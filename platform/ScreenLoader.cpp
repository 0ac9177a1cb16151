/*
 * Shows a progress widget in a stacked layout until the loader calls its Done, then builds the
 * content with the builder and shows that instead. Each reload raises a generation number that its
 * Done carries, and finish accepts only the newest one, so a late completion of an older load
 * changes nothing.
 */
#include "ScreenLoader.h"

#include "ProgressIndicator.h"

#include <QStackedLayout>

ScreenLoader::ScreenLoader(Loader loader, Builder builder, QWidget *parent)
    : QWidget(parent), m_loader(std::move(loader)), m_builder(std::move(builder)), m_layout(new QStackedLayout(this)),
      m_progress(makeCentredProgress(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->addWidget(m_progress);
}

void ScreenLoader::setProgressWidget(QWidget *progress)
{
    m_layout->removeWidget(m_progress);
    // deleteLater, since the old indicator may be inside one of its own events.
    m_progress->deleteLater();
    m_progress = progress;
    m_layout->addWidget(m_progress);
    // The new indicator is shown only when there is no content to show instead.
    if (m_loading || !m_content)
        m_layout->setCurrentWidget(m_progress);
}

void ScreenLoader::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_started) {
        m_started = true;
        reload();
    }
}

void ScreenLoader::reload()
{
    // Set here too, so a reload before the first show is not followed by a second load from
    // showEvent.
    m_started = true;
    const quint64 generation = ++m_generation;
    m_loading = true;
    m_layout->setCurrentWidget(m_progress);
    if (!m_loader) {
        finish(generation);
        return;
    }
    // The QPointer lets a Done that runs after this widget is gone do nothing.
    QPointer<ScreenLoader> self(this);
    m_loader([self, generation] {
        if (self)
            self->finish(generation);
    });
}

void ScreenLoader::finish(quint64 generation)
{
    // The !m_loading test also ignores a second call of the same Done.
    if (generation != m_generation || !m_loading)
        return;
    m_loading = false;
    rebuild();
    emit loaded();
}

void ScreenLoader::rebuild()
{
    if (m_content) {
        m_layout->removeWidget(m_content);
        m_content->deleteLater();
    }
    // An empty builder yields a blank widget.
    m_content = m_builder ? m_builder() : new QWidget;
    m_layout->addWidget(m_content);
    m_layout->setCurrentWidget(m_content);
}
