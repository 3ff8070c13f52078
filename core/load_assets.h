#pragma once
// The launcher scene's first manager: it builds the delivery folders and brings the
// asset package up to date (initialise, version, manifest, download), then hands over
// to the code package's step.
#include <string>

#include "core/singleton.h"
#include "engine/io/content_package.h"
#include "engine/scene/routine.h"

namespace game {

class LoadDll;

class LoadAssets : public Singleton<LoadAssets> {
  public:
    int mode = 1;     // play mode: 0 editor simulation, 1 built-in, 2 download, 3 web
    int version = 2;  // release channel
    std::string cdnVersion = "1.0.0";
    static inline std::string uosIP;
    std::string androidHostServer, webHostServer;
    std::string pkgName = "DefaultPackage";
    LoadDll* loadDll = nullptr;
    engine::Ref<engine::GameObject> checkText;      // "Canvas/percent"
    engine::Ref<engine::GameObject> loadFillTrans;  // "Canvas/loadFillTrans"

    void Awake() override;
    void Start() override;
    // The "preload" files only (no caller).
    void PreDownload();
    void OpenFailPop();
    // The status line, shown with the text.
    void SetCheckText(const std::string& text);

  private:
    engine::Routine InitIe();
    engine::Routine PreDownloadIe();
};

// The download widget's label, bar and status-line handling shared by both packages.
engine::DownloadEvents DownloadEventsFor(const engine::Ref<engine::GameObject>& widget,
                                         bool codePackage);
void SetWidget(const engine::Ref<engine::GameObject>& widget, const std::string& label, float fill);
// The update key the build put in the settings.
std::string UpdatePublicKey();

}  // namespace game
