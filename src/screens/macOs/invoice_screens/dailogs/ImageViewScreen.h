/*
 * Declares the invoice images screen, built from the account and session values that fetchImages
 * posts. Loading state, error text and photos are public getters, and loadFinished signals when a
 * reply has been turned into the page.
 */
#pragma once

#include "widgets/MainScreenFrame.h"

#include <QJsonArray>

class QStackedLayout;

// "Invoice Images": the invoice's photos as a grid of tiles.
class ImageViewScreen : public MainScreenFrame
{
    Q_OBJECT
public:
    ImageViewScreen(const QString &accNum, const QString &invID_SID, const QString &udid, const QString &userNum,
                    const QString &token, QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    QString errorText() const { return m_error; }
    const QJsonArray &photos() const { return m_photos; }
    static QString addressOf(const QJsonObject &photo);

    void openFullScreen(int index);
    void shareFileFromUrl(const QString &address);

signals:
    void loadFinished();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fetchImages();
    void build();

    QString m_accNum, m_invId, m_udid, m_userNum, m_token;
    // Starts true so the constructor's first build shows progress; only the reply handler clears
    // it.
    bool m_loading = true;
    // Set by the first showEvent, so the list is fetched once per screen.
    bool m_started = false;
    QString m_error;
    QJsonArray m_photos;
    QWidget *m_host;
    QWidget *m_body = nullptr;
};
