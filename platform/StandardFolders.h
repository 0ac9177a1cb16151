#pragma once

#include <QString>

// The folders the client keeps files in. Each call makes the folder when it
// is missing; an empty text means the platform gave none.
namespace StandardFolders {
QString documents();
QString temporary();
// A folder of the temporary folder that only this user can enter (saved and
// shared photos): made owner-only, never a link or another user's folder;
// when the usual one is taken, a new one of our own.
QString privateTemporary();
// A folder of this user's own for files the program writes (pick sheets,
// downloaded pictures): not a shared, predictable place.
QString privateData();
QString cache();
QString config();
}
