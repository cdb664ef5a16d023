/*
 * Turns the circuits' data files into race scenes. Registration pairs each table entry's file with
 * a scene builder that runs later, when the scene is built. The builder reads the file and hands
 * either its data or an error text to the function that fills the scene, where failures end in the
 * log.
 */
#include "content/circuits/CircuitScenes.h"

#include "content/circuits/CircuitBuilder.h"
#include "content/circuits/FinishLineTemplate.h"
#include "content/scenery/CircuitDressing.h"
#include "content/scenery/SceneryStyles.h"
#include "content/scenes/ScreenScenes.h"
#include "content/sheets/CircuitNames.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneManager.h"
#include "game/screens/GameCircuitScreenView.h"

namespace Game::Content {

std::string CircuitDataName(std::string_view circuit) {
    return "Circuits/" + std::string(circuit);
}

// The file's own Name must equal the circuit asked for, so a file copied for another circuit with
// its Name left unchanged is refused. When Read fails, its empty result passes through with the
// reason it wrote.
std::optional<CircuitData> LoadCircuitData(std::string_view circuit, std::string& error) {
    const std::optional<std::string> text = Engine::Resources::LoadDataFile(CircuitDataName(circuit));
    if (!text) {
        error = "the data file of circuit " + std::string(circuit) + " cannot be read";
        return std::nullopt;
    }
    std::optional<CircuitData> data = CircuitData::Read(*text, error);
    if (data && data->Name != circuit) {
        error = "the data file of circuit " + std::string(circuit) + " names the circuit " + data->Name;
        return std::nullopt;
    }
    return data;
}

void BuildCircuitScene(std::string_view scene, const std::optional<CircuitData>& data,
                       const std::string& error) {
    Engine::GameObject* root = Engine::GameObject::Create("ScreenObjects");
    // The circuit screen's view: the circuit is the screen. It sits below the root, which the screen manager
    // drops once it has adopted the root's children.
    Engine::GameObject::Create("GameCircuitScreen", root->transform())
        ->AddComponent<Screens::GameCircuitScreenView>();
    // Starts as the loader's reason, so that a circuit without data logs why; with data, the
    // building and dressing steps are given it for their own reasons.
    std::string why = error;
    Race::CircuitBehaviour* circuit = data ? CircuitBuilder::Build(*data, root->transform(), why) : nullptr;
    if (circuit == nullptr) {
        Engine::Log::Error("Circuit scene " + std::string(scene) + ": " + why);
        return;
    }
    // A circuit that cannot be dressed can still be raced: it is left bare, and the log says why.
    const std::optional<SceneryStyle> style = LoadSceneryStyle(data->Look.Scenery, why);
    if (!style || !CircuitDressing::Build(*data, *style, *circuit, why))
        Engine::Log::Error("Circuit scene " + std::string(scene) + ": " + why);
}

void RegisterCircuitScenes() {
    for (const CircuitName& name : kCircuitNames) {
        const std::string circuit(name.Circuit);
        Engine::Resources::RegisterDataFile(CircuitDataName(circuit), "circuits/" + circuit + ".json");
        const std::string scene(name.Scene);
        // Both names are captured by value because the builder outlives this loop's strings. The
        // file is read at each build of the scene, so a bad file is reported then and not at
        // registration.
        RegisterScreenScene<Screens::GameCircuitScreenView>(
            scene, [scene, circuit](Engine::SceneBuildContext&) {
                std::string error;
                const std::optional<CircuitData> data = LoadCircuitData(circuit, error);
                BuildCircuitScene(scene, data, error);
            });
    }
    RegisterSceneryStyles();
    RegisterFinishLineTemplate();
}

}  // namespace Game::Content
