#include "ConverterCommand.h"

std::string CommandLineText(const TConverterCommand& command) {
    std::string text;
    for (const std::string& argument : command.Arguments)
        text += " \"" + argument + "\"";
    return text;
}
