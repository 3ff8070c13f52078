#pragma once
// The trait catalogues: equipment traits (tied to one piece kind; their rate,
// parameters and owner come from the equipment catalogue) and common traits (battle-
// wide sums offered at rates 1 to 3). Filled once from sheets "装备特性" and "通用特性";
// the offers, the gate and the descriptions that read them come with the battle code.
#include <cstdint>
#include <string>
#include <vector>

#include "core/singleton.h"
#include "engine/core/ordered_map.h"

namespace game {

class SpecificManager : public Singleton<SpecificManager> {
  public:
    template <class T>
    using List = std::vector<T>;
    using NameList = std::vector<std::string>;

    // Equipment traits, by trait index (the sheet's column order).
    NameList equipSpNameList;
    engine::OrderedMap<std::string, int32_t> equipSpNameIndexDic;
    NameList equipSpDescribeList;              // "[1]", "[2]", ... stand for the parameters
    List<List<int32_t>> equipSpParamTypeList;  // 2 shows a parameter as a percentage
    List<float> equipSpWeightList;
    // From the equipment catalogue: rate 0 and no parameters for a trait no piece lists.
    List<int32_t> equipSpRateList;
    List<List<float>> equipSpParamArr;  // element 0 is the trait's value
    engine::OrderedMap<std::string, std::string> specificToEquipNameDic;  // trait to piece

    // Common traits, by index (the sheet's column order).
    NameList commonSpNameList;
    engine::OrderedMap<std::string, int32_t> commomSpNameIndexDic;
    NameList commonSpDescribeList;
    List<List<int32_t>> commonSpRateList;    // the rates it is offered at
    List<List<float>> commonSpParamList;     // value per rate, parallel to the rates
    List<List<float>> commonSpWeightList;    // weight per rate
    List<int32_t> commonSpTypeList;          // stacking type
    List<int32_t> commonSpParamTypeList;     // display type
    List<float> commonSpMaxList;             // cap of the sum for stacking type 2
    List<List<int32_t>> commonSpNeedLvList;  // per rate: offered above this battle level

    // Icons by index (scene-set).
    NameList specificSprite, specificBlackSprite, specificSprite_common;

    // Stores the thirteen lists, builds the two name maps, then takes the rates,
    // parameters and owners from the equipment catalogue, which must be loaded first.
    // False (nothing kept) when a name repeats in either sheet.
    bool InitData(NameList equipSpNameList, NameList equipSpDescribeList,
                  List<List<int32_t>> equipSpParamTypeList, List<float> equipSpWeightList,
                  NameList commonSpNameList, NameList commonSpDescribeList,
                  List<List<int32_t>> commonSpRateList, List<List<float>> commonSpParamList,
                  List<List<float>> commonSpWeightList, List<int32_t> commonSpTypeList,
                  List<int32_t> commonSpParamTypeList, List<float> commonSpMaxList,
                  List<List<int32_t>> commonSpNeedLvList);

    // Lookups by name; -1 (and an error line) for a name outside the catalogue.
    int32_t GetSpecificIndex(const std::string& specificName) const;
    int32_t GetSpecificIndex_common(const std::string& specificName) const;
    bool HasSpecific(const std::string& specificName) const {
        return equipSpNameIndexDic.contains(specificName);
    }
    int32_t GetSpecificRate(const std::string& specificName) const;
    // A copy of the parameters: callers may change it freely.
    List<float> GetSpecificParam(const std::string& specificName) const;
    // The piece kind that carries a slot or second-form trait; "" for any other name.
    std::string GetEquipNameBySpecific(const std::string& specificName) const;

    static void Describe(engine::TypeBuilder<SpecificManager>& b);
};

}  // namespace game
