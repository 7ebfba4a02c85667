/*
 * Builds a SARIF log by joining JSON text by hand. Each result call adds one finding to a string
 * in memory, and finish puts the head and the rules into the sink, then the kept findings and the
 * closing brackets. The two halves share the flag that says whether there was a finding, which
 * decides both the separators and the ending.
 */
#include "wadkit/writers/SarifWriter.h"

#include "wadkit/writers/Escape.h"

namespace wadkit {

namespace {

void quoted(std::string& out, std::string_view bytes) {
    out += '"';
    appendJsonEscaped(out, bytes);
    out += '"';
}

void quotedText(std::string& out, std::string_view text) {
    out += '"';
    appendJsonTextEscaped(out, text);
    out += '"';
}

} // namespace

void appendUriEscaped(std::string& out, std::string_view path) {
    static constexpr char hex[] = "0123456789ABCDEF";
    for (const char ch : path) {
        // Made unsigned first: where char is signed, a byte above 127 would be negative and its
        // shift would index before the hex digits.
        const auto b = static_cast<unsigned char>(ch);
        const bool plain = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') ||
                           (b >= '0' && b <= '9') || b == '-' || b == '.' || b == '_' || b == '~' ||
                           b == '/';
        if (plain) {
            out += ch;
        } else {
            // A space, 0x20, becomes %20. A '%' is itself escaped, to %25, so a path must come in
            // unescaped.
            out += '%';
            out += hex[b >> 4];
            out += hex[b & 15];
        }
    }
}

void SarifWriter::result(const SarifResult& r) {
    std::string& o = results_;
    // The separator goes before a finding, so that the last one leaves no trailing comma.
    o += any_ ? ",\n" : "\n";
    any_ = true;
    // r.rule must be below the number of rules. It is also written as ruleIndex, which holds
    // because finish lists the rules in the same order.
    const SarifRule& rule = rules_[r.rule];
    o += "        {\"ruleId\": ";
    quoted(o, rule.id);
    o += ", \"ruleIndex\": " + std::to_string(r.rule) + ", \"level\": ";
    quoted(o, rule.level);
    o += ", \"message\": {\"text\": ";
    quotedText(o, r.message);
    o += "}, \"locations\": [{\"physicalLocation\": {\"artifactLocation\": {\"uri\": \"";
    appendUriEscaped(o, r.file);
    o += "\"}}";
    // Without an index only the file is located: the map, lump and record are then left out.
    if (r.index) {
        // The map, the lump at its directory index within it, then the record within that.
        // SARIF's own index of a logical location points into the run's table, which this log
        // has not: the directory index and the record are properties.
        o += ", \"logicalLocations\": [";
        std::string qualified;
        if (!r.map.empty()) {
            o += "{\"name\": ";
            quoted(o, r.map);
            o += ", \"fullyQualifiedName\": ";
            quoted(o, r.map);
            o += ", \"kind\": \"module\"}, ";
            qualified = std::string(r.map) + "/";
        }
        // Map MAP01, lump THINGS at index 7 gives MAP01/THINGS#7, and record 3 in it
        // MAP01/THINGS#7[3]. The index keeps lumps of the same name apart.
        qualified += std::string(r.lump) + "#" + std::to_string(*r.index);
        o += "{\"name\": ";
        quoted(o, r.lump);
        o += ", \"fullyQualifiedName\": ";
        quoted(o, qualified);
        o += ", \"kind\": \"resource\", \"properties\": {\"directoryIndex\": " +
             std::to_string(*r.index) + "}}";
        if (r.record) {
            const std::string n = std::to_string(*r.record);
            o += ", {\"name\": \"" + n + "\", \"fullyQualifiedName\": ";
            quoted(o, qualified + "[" + n + "]");
            o += ", \"kind\": \"element\", \"properties\": {\"record\": " + n + "}}";
        }
        o += "]";
    }
    o += "}]}";
}

// To be called once, after the last result: the findings are not cleared, and the sink is not
// flushed here.
void SarifWriter::finish() {
    std::string head =
        "{\n  \"$schema\": \"https://json.schemastore.org/sarif-2.1.0.json\",\n"
        "  \"version\": \"2.1.0\",\n  \"runs\": [\n    {\n      \"tool\": {\"driver\": {"
        "\"name\": \"wadkit\", \"version\": ";
    quoted(head, version_);
    head += ", \"rules\": [";
    for (std::size_t i = 0; i < rules_.size(); ++i) {
        head += i == 0 ? "\n" : ",\n";
        head += "        {\"id\": ";
        quoted(head, rules_[i].id);
        head += ", \"shortDescription\": {\"text\": ";
        quotedText(head, rules_[i].summary);
        head += "}, \"defaultConfiguration\": {\"level\": ";
        quoted(head, rules_[i].level);
        head += "}}";
    }
    head += "]}},\n      \"results\": [";
    sink_.append(head);
    sink_.append(results_);
    sink_.append(any_ ? "\n      ]\n    }\n  ]\n}\n" : "]\n    }\n  ]\n}\n");
}

} // namespace wadkit
