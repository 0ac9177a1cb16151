#pragma once

#include "widgets/MainScreenFrame.h"

class QPushButton;
class ScreenLoader;
class ValidatedField;

// The add-shift page: one name, letters and spaces only. It stays open after
// each shift added, emptied for the next.
class AddNewShift : public MainScreenFrame
{
    Q_OBJECT
public:
    explicit AddNewShift(const AccountContext &ctx, QWidget *parent = nullptr);

    void submit();
    ValidatedField *nameField() const { return m_name; }
    QPushButton *addButton() const { return m_button; }
    ScreenLoader *loader() const { return m_loader; }
    QString savedName() const { return m_shiftName; }

private:
    QWidget *buildForm();

    AccountContext m_ctx;
    QString m_shiftName;
    ScreenLoader *m_loader;
    ValidatedField *m_name = nullptr;
    QPushButton *m_button = nullptr;
};
