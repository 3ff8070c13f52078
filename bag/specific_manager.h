#pragma once
// The trait catalogues: equipment traits (tied to one piece kind; their rate,
// parameters and owner come from the equipment catalogue) and common traits (battle-
// wide sums offered at rates 1 to 3). Filled once from sheets "装备特性" and "通用特性",
// then read-only: lookups by name, the offers' weight pools and the descriptions.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bag/specific_tables.h"
#include "core/singleton.h"
#include "engine/base/ordered_map.h"

namespace game {

// The two trait sheets are bases, kept as they load; the name maps and what comes
// from the equipment catalogue are built beside them.
class SpecificManager : public Singleton<SpecificManager>,
                        public EquipTraitTable,
                        public CommonTraitTable {
  public:
    template <class T>
    using List = std::vector<T>;
    using NameList = std::vector<std::string>;

    // Equipment traits: name to trait index.
    engine::OrderedMap<std::string, int32_t> equipSpNameIndexDic;
    // From the equipment catalogue: rate 0 and no parameters for a trait no piece lists.
    List<int32_t> equipSpRateList;
    List<List<float>> equipSpParamArr;  // element 0 is the trait's value
    engine::OrderedMap<std::string, std::string> specificToEquipNameDic;  // trait to piece

    // Common traits: name to index.
    engine::OrderedMap<std::string, int32_t> commomSpNameIndexDic;

    // Icons by index (scene-set).
    NameList specificSprite, specificBlackSprite, specificSprite_common;

    // Stores the two sheets, builds the two name maps, then takes the rates, parameters
    // and owners from the equipment catalogue, which must be loaded first. False
    // (nothing kept) when a name repeats in either sheet.
    bool InitData(EquipTraitTable equipTraits, CommonTraitTable commonTraits);

    // A name outside the catalogue logs one error and answers as no trait: index -1,
    // rate 0, empty parameters, texts and sprites.

    // Equipment traits.
    int32_t GetSpecificIndex(const std::string& specificName) const;
    bool HasSpecific(const std::string& specificName) const {
        return equipSpNameIndexDic.contains(specificName);
    }
    int32_t GetSpecificRate(const std::string& specificName) const;
    int32_t GetSpecificRate(int32_t index) const;
    // The icon and the greyed icon; a trait beyond the scene's arrays gets a
    // placeholder sprite named after it.
    std::string GetSpecificSprite(const std::string& specificName) const;
    std::string GetSpecificBlackSprite(const std::string& specificName) const;
    std::string GetSpecificDescribe(const std::string& specificName) const;
    List<int32_t> GetSpecificParamType(const std::string& specificName) const;
    float GetSpecificWeight(const std::string& specificName) const;
    // A copy of the parameters: callers may change it freely.
    List<float> GetSpecificParam(const std::string& specificName) const;
    // The follow-up traits that taking this one opens; none when it opens nothing.
    std::optional<NameList> GetSpecificPostSp(const std::string& specificName) const;
    // The piece kind that carries a slot or second-form trait; "" for any other name.
    std::string GetEquipNameBySpecific(const std::string& specificName) const;
    // The description with its parameters written in, each in the colour given.
    std::string GetSpecificDescribeWithParam(const std::string& spName,
                                             const std::string& color) const;

    // Common traits.
    int32_t GetSpecificIndex_common(const std::string& specificName) const;
    std::string GetSpecificDescribe_common(const std::string& specificName) const;
    List<int32_t> GetSpecificParamType_common(const std::string& specificName) const;
    // The value at one of the trait's rates, as a one-element array; empty (and an
    // error line) for a rate the trait does not list.
    List<float> GetSpecificParam_common(const std::string& specificName, int32_t rate) const;
    std::string GetSpecificSprite_common(const std::string& specificName) const;
    int32_t GetSpecificDiejiaType_common(const std::string& specificName) const;
    // The cap by stacking type: 1 and 4 none (0), 2 the sheet's cap, 3 one, any other
    // the sheet's cap.
    float GetSpecificMax(const std::string& specificName) const;
    // The description with the value at `rate` written in.
    std::string GetSpecificDescribeWithParam_common(const std::string& spName, int32_t rate,
                                                    const std::string& color) const;

    // Weight pools of the offers, by trait index. The battle's starting pool: the
    // catalogue weight of the traits its pieces open from the start, 0 for the rest.
    List<float> GetEquipSpWeightPool() const;
    // The common traits' weights for one offer slot at `rate` and battle level
    // `level`, given the entries already placed in the offer (names and rates).
    List<float> GetCommonSpWeightPool(int32_t rate, int32_t level, const NameList& tianfuNameList,
                                      const List<int32_t>& tianfuRateList) const;

    static void Describe(engine::TypeBuilder<SpecificManager>& b);

  private:
    // The first position of `rate` in a common trait's rates, or -1.
    int32_t RatePosition(int32_t commonIndex, int32_t rate) const;
};

}  // namespace game
