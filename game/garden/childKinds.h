// The draw of a newborn child's kind. The pair of parents gives the kinds it can produce and
// their base weights (its cell of the master table "child_rate"); the current garden's "rate"
// and, while a food is eaten, the food's "rate" add to the weights of those kinds only, never
// adding a kind. Keys are kinds written in decimal and are walked in their order as text, so
// "10" comes before "2". The weights come checked from the master data (Common::getTableWeights:
// none is negative).
#pragma once

#include <map>
#include <string>

// Kinds, written in decimal, and their weights.
using ChildWeights = std::map<std::string, double>;

// The weights of the pair's kinds with the bonuses of the garden and the food added (either may
// be empty).
ChildWeights childKindWeights(const ChildWeights& pair, const ChildWeights& garden, const ChildWeights& food);

// With r = u x the sum of the weights, the first key in text order at which r less the weights
// so far becomes negative, as a kind. Kind 0 when no key does (no kinds, a sum of 0, rounding)
// or when the key chosen is not a kind number (the caller reports such keys, once).
int drawChildKind(const ChildWeights& weights, double u);

// The kind a key names; -1 when it is not a whole decimal number of an int.
int kindOfKey(const std::string& key);
