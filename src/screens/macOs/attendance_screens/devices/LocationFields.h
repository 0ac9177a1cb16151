#pragma once

#include <QWidget>

class ValidatedField;

// The four fields of a location, shared by the add and the edit page: a name
// of letters and spaces, the latitude and longitude as decimal numbers (their
// range is the server's to judge) and the radius.
class LocationFields : public QWidget
{
    Q_OBJECT
public:
    struct Values
    {
        QString placeName, latitude, longitude, accuracy;
    };

    explicit LocationFields(QWidget *parent = nullptr);

    // Runs every check (each shows its message); true when all pass.
    bool check();
    // The values to save: each trimmed at both ends.
    Values values() const;
    void setValues(const Values &values);
    void clear();

    ValidatedField *nameField() const { return m_name; }
    ValidatedField *latitudeField() const { return m_latitude; }
    ValidatedField *longitudeField() const { return m_longitude; }
    ValidatedField *radiusField() const { return m_radius; }

private:
    ValidatedField *m_name, *m_latitude, *m_longitude, *m_radius;
};
