#pragma once
// The texts of the national match's buff wheel: a prize candidate ("name+values+types"),
// the value a slot and a bag-cell tag show, a buff's description with its numbers, and
// the saved bag-cell buff ("name+values").
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace game::nationbuff {

// One tier of one buff, as the wheel draws it.
struct Candidate {
    std::string text;
    float weight = 0.f;
};

struct Prize {
    std::string name;
    std::vector<float> values;
    std::vector<int32_t> types;  // per value: 2 a fraction shown as a percentage
};

// Name, "+", the values joined by "_", "+", the types joined by "_"; numbers in their
// shortest form that reads back as the same float.
std::string CandidateText(const Prize& prize);
// The three parts read back with the workbook's list readers; none when one does not parse.
std::optional<Prize> ParseCandidate(const std::string& text);

// Sign and shown value: symbol 1 "-", 2 "x", else "+"; a value of type 2 times 100
// with "%". showIndex is 1-based; an index outside the values shows the sign alone.
std::string ShowValueText(int32_t symbol, int32_t showIndex, const std::vector<float>& values,
                          const std::vector<int32_t>& types);
// Every "[k]" of the description replaced by the k-th value (times 100 for type 2)
// in the prize colour.
std::string ContentText(const std::string& describe, const std::vector<float>& values,
                        const std::vector<int32_t>& types);

// The saved form of a bag-cell buff: name, "+", the values joined by "_".
std::string BagBuffText(const std::string& name, const std::vector<float>& values);
std::optional<Prize> ParseBagBuff(const std::string& text);

}  // namespace game::nationbuff
