#include "bag/specific_manager.h"

#include "core/table_access.h"
#include "engine/core/fields.h"
#include "engine/core/log.h"
#include "progression/equip_manager.h"

namespace game {

namespace {

// Name to position; false (with the error line) at the first repeated name.
bool BuildNameIndex(const std::vector<std::string>& names,
                    engine::OrderedMap<std::string, int32_t>& index, const char* what) {
    index.clear();
    for (size_t i = 0; i < names.size(); ++i)
        if (!index.insert(names[i], static_cast<int32_t>(i))) {
            engine::Log::Error(std::string(what) + "名称重复: " + names[i]);
            index.clear();
            return false;
        }
    return true;
}

int32_t IndexOf(const engine::OrderedMap<std::string, int32_t>& index, const std::string& name,
                const char* what) {
    auto it = index.find(name);
    if (it != index.end()) return it->second;
    engine::Log::Error(std::string("没有这个") + what + ": " + name);
    return -1;
}

}  // namespace

bool SpecificManager::InitData(NameList equipSpNameList, NameList equipSpDescribeList,
                               List<List<int32_t>> equipSpParamTypeList,
                               List<float> equipSpWeightList, NameList commonSpNameList,
                               NameList commonSpDescribeList, List<List<int32_t>> commonSpRateList,
                               List<List<float>> commonSpParamList,
                               List<List<float>> commonSpWeightList, List<int32_t> commonSpTypeList,
                               List<int32_t> commonSpParamTypeList, List<float> commonSpMaxList,
                               List<List<int32_t>> commonSpNeedLvList) {
    if (!BuildNameIndex(equipSpNameList, equipSpNameIndexDic, "装备特性") ||
        !BuildNameIndex(commonSpNameList, commomSpNameIndexDic, "通用特性")) {
        equipSpNameIndexDic.clear();
        return false;
    }
    this->equipSpNameList = std::move(equipSpNameList);
    this->equipSpDescribeList = std::move(equipSpDescribeList);
    this->equipSpParamTypeList = std::move(equipSpParamTypeList);
    this->equipSpWeightList = std::move(equipSpWeightList);
    this->commonSpNameList = std::move(commonSpNameList);
    this->commonSpDescribeList = std::move(commonSpDescribeList);
    this->commonSpRateList = std::move(commonSpRateList);
    this->commonSpParamList = std::move(commonSpParamList);
    this->commonSpWeightList = std::move(commonSpWeightList);
    this->commonSpTypeList = std::move(commonSpTypeList);
    this->commonSpParamTypeList = std::move(commonSpParamTypeList);
    this->commonSpMaxList = std::move(commonSpMaxList);
    this->commonSpNeedLvList = std::move(commonSpNeedLvList);
    // These read back GetSpecificIndex, so the name maps come first.
    const EquipManager* equip = EquipManager::Instance();
    equipSpRateList = equip->GetEquipSpRateList();
    equipSpParamArr = equip->GetEquipSpParamList();
    specificToEquipNameDic = equip->GetEquipNameSpecificDic();
    return true;
}

int32_t SpecificManager::GetSpecificIndex(const std::string& specificName) const {
    return IndexOf(equipSpNameIndexDic, specificName, "装备特性");
}

int32_t SpecificManager::GetSpecificIndex_common(const std::string& specificName) const {
    return IndexOf(commomSpNameIndexDic, specificName, "通用特性");
}

int32_t SpecificManager::GetSpecificRate(const std::string& specificName) const {
    return TableAt(equipSpRateList, GetSpecificIndex(specificName), "equipSpRateList");
}

SpecificManager::List<float> SpecificManager::GetSpecificParam(
    const std::string& specificName) const {
    return TableAt(equipSpParamArr, GetSpecificIndex(specificName), "equipSpParamArr");
}

std::string SpecificManager::GetEquipNameBySpecific(const std::string& specificName) const {
    auto it = specificToEquipNameDic.find(specificName);
    return it == specificToEquipNameDic.end() ? std::string() : it->second;
}

void SpecificManager::Describe(engine::TypeBuilder<SpecificManager>& b) {
    b.Field("specificSprite", &SpecificManager::specificSprite)
        .Field("specificBlackSprite", &SpecificManager::specificBlackSprite)
        .Field("specificSprite_common", &SpecificManager::specificSprite_common);
}

}  // namespace game
