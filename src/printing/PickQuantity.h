#pragma once

#include <QString>
#include <optional>

// Cases "/" bottles of a bottle count: the bottles cut to a whole number, the
// rest never negative. nullopt when the count is not a number or the case size
// is not a whole number above zero.
namespace PickQuantity {
std::optional<QString> casesAndBottles(const QString &bottles, const QString &perCase);
}
