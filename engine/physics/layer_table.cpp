/*
 * Keeps one table for the process of which layers meet, a row of 32 bits per layer. Single pairs
 * change through Set, which keeps the two halves mirrored; a reset or a scene section replaces all
 * rows. LayersMetBy hands out a row, and the other lookups build on it.
 */
#include "engine/physics/layer_table.h"

#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/base/log.h"
#include "engine/physics/physics.h"

namespace engine {
namespace {

constexpr int kLayers = 32;
using Table = std::array<uint32_t, kLayers>;  // bit b of row a: layers a and b meet

// Filled on first use, with every layer meeting every other and itself.
Table& Meets() {
    static Table table = [] {
        Table t;
        t.fill(~0u);
        return t;
    }();
    return table;
}

bool ValidLayer(int64_t l) {
    return l >= 0 && l < kLayers;
}

void Set(Table& t, int a, int b, bool ignore) {
    if (ignore) {
        // Both rows change together because readers consult just one of them: ignoring 3 and 5
        // clears bit 5 of row 3 and bit 3 of row 5.
        t[a] &= ~(1u << b);
        t[b] &= ~(1u << a);
    } else {
        t[a] |= 1u << b;
        t[b] |= 1u << a;
    }
}

}  // namespace

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (!ValidLayer(a) || !ValidLayer(b)) {
        Log::Error("IgnoreLayerCollision: layers are 0 to 31, got " + std::to_string(a) + " and " +
                   std::to_string(b));
        return;
    }
    Set(Meets(), a, b, ignore);
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
    // A layer out of range meets nothing, so it reads as ignored.
    return !detail::LayersMeet(a, b);
}

void Physics::ResetLayerCollisions() {
    Meets().fill(~0u);
}

namespace detail {

bool LayersMeet(int a, int b) {
    // b is checked before the shift, which is undefined for 32 and above; LayersMetBy checks a.
    return ValidLayer(b) && ((LayersMetBy(a) >> b) & 1u);
}

uint32_t LayersMetBy(int layer) {
    return ValidLayer(layer) ? Meets()[layer] : 0;
}

void ReadPhysicsSection(const nlohmann::json& section, const std::string& file) {
    try {
        if (!section.is_object()) throw std::runtime_error("must be an object");
        // Built aside and stored only once the whole section has parsed. It starts full, so pairs
        // ignored earlier but not listed here meet again.
        Table t;
        t.fill(~0u);
        for (auto it = section.begin(); it != section.end(); ++it) {
            if (it.key() != "ignore") throw std::runtime_error("unknown key \"" + it.key() + "\"");
            if (!it.value().is_array()) throw std::runtime_error("\"ignore\" must be a list");
            for (const auto& pair : it.value()) {
                // The shape tests come first so that the element reads are valid. The range is
                // checked in 64 bits, before narrowing to int could turn 4294967296 into layer 0.
                if (!pair.is_array() || pair.size() != 2 || !pair[0].is_number_integer() ||
                    !pair[1].is_number_integer() || !ValidLayer(pair[0].get<int64_t>()) ||
                    !ValidLayer(pair[1].get<int64_t>()))
                    throw std::runtime_error("\"ignore\" takes pairs of layers 0 to 31, got " +
                                             pair.dump());
                Set(t, pair[0].get<int>(), pair[1].get<int>(), true);
            }
        }
        Meets() = t;
    } catch (const std::exception& e) {
        Log::Error(file + ": physics: " + e.what());
    }
}

}  // namespace detail
}  // namespace engine
