/*
 * Declares the category list tab, its accessors and the details dialog it opens from a row. The
 * model, view, search field and loader are built once in the constructor and kept for the widget's
 * life.
 */
#pragma once

#include "AccountContext.h"

#include <QJsonObject>
#include <QWidget>

class CategoryListModel;
class QListView;
class ScreenLoader;
class SearchField;
class OverlayDialog;

// The "List categories" tab: the active categories of the main box, searched
// by id (numbers) or name.
class ListCategory : public QWidget
{
    Q_OBJECT
public:
    explicit ListCategory(const AccountContext &ctx, QWidget *parent = nullptr);

    void filterItems(const QString &text);
    static bool isNumeric(const QString &text);
    // Builds the dialog on a copy of the record and returns it already open.
    OverlayDialog *OpenPaxDialog(const QJsonObject &record, const QSize &windowSize);

    CategoryListModel *model() const { return m_model; }
    QListView *view() const { return m_view; }
    SearchField *searchField() const { return m_search; }
    ScreenLoader *loader() const { return m_loader; }

signals:
    // Re-emitted each time the screen loader reports that it has loaded.
    void loaded();

private:
    void getLoading(std::function<void()> done);
    void disableCategory(const QJsonObject &record, QWidget *origin);

    AccountContext m_ctx;
    CategoryListModel *m_model;
    SearchField *m_search;
    QListView *m_view;
    ScreenLoader *m_loader;
};
