#pragma once
// The managers of a launched game and a bare layer standing for the menu, for the tests of
// a single screen opened on the menu (the shops, the gift reveal) without the whole app.
#include "harness/EngineTest.h"

#include "data/DataManager.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "player/PlayerManager.h"
#include "sound/SoundManager.h"

namespace harness {

class MenuLayerTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        prepareAssets();
        CDataManager::Create()->LoadCostumeData();
        CDataManager::GetInstance().LoadTextData(LANGUAGE_KIND_US);
        CSoundManager::Create()->InitData();
        CPlayerManager::Create()->Init();
        m_menu = engine::make<engine::Layer>();
        scene()->addChild(m_menu);
    }
    void TearDown() override
    {
        // The screens leave before the managers go, as when the program ends.
        engine::Director::getInstance().reset();
        CPlayerManager::Release();
        CSoundManager::Release();
        CDataManager::Release();
        EngineTest::TearDown();
    }
    // A test's own data files go on the search path here, before the managers load.
    virtual void prepareAssets() {}

    CPlayerManager& player() { return CPlayerManager::GetInstance(); }

    engine::Layer* m_menu = nullptr;
};

} // namespace harness
