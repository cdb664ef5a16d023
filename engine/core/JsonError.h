#pragma once

#include <cstddef>
#include <exception>
#include <string>
#include <string_view>

namespace Engine {

// A JSON text that cannot be read, or a value that does not fit its field. The message names the place, as
// "$.BoughtCars.CAR_A.OwnerGUID: ...".
class JsonError : public std::exception {
  public:
    explicit JsonError(std::string problem);
    const char* what() const noexcept override { return message_.c_str(); }
    const std::string& problem() const { return problem_; }
    // "$" followed by the keys and indexes leading to the offending value ("$" for the whole document).
    std::string path() const { return "$" + path_; }

    // Adds the enclosing key or index in front of the path, while the error travels outwards.
    void PrependKey(std::string_view key);
    void PrependIndex(std::size_t index);

  private:
    void Compose();

    std::string problem_;
    std::string path_;
    std::string message_;
};

}  // namespace Engine
