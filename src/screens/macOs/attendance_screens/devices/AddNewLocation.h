#pragma once

#include "LocationFields.h"
#include "widgets/MainScreenFrame.h"

class QPushButton;
class ScreenLoader;

// The add-location page. It stays open after each location added, emptied
// for the next.
class AddNewLocation : public MainScreenFrame
{
    Q_OBJECT
public:
    explicit AddNewLocation(const AccountContext &ctx, QWidget *parent = nullptr);

    void submit();
    LocationFields *fields() const { return m_fields; }
    QPushButton *addButton() const { return m_button; }
    ScreenLoader *loader() const { return m_loader; }

private:
    QWidget *buildForm();

    AccountContext m_ctx;
    LocationFields::Values m_saved;
    ScreenLoader *m_loader;
    LocationFields *m_fields = nullptr;
    QPushButton *m_button = nullptr;
};
