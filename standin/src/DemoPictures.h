#pragma once

#include <QString>

// Small PNG pictures for the demo's records: company logos, brand logos,
// customer logos, driver photos, a vendor logo and invoice photos.
class DemoPictures
{
public:
    // Writes every picture that is missing under `root` (the IMGDATA folder).
    static void write(const QString &root);
};
