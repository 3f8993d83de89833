#include "relay/command_line.h"

#include "pc/console.h"
#include "pc/dos_services.h"
#include "relay/error_report.h"

namespace {


// The credit lines are kept scrambled in the program image.
constexpr char credit_key = 0x5A;

template <size_t N>
struct Scrambled {
    char chars[N - 1];
    constexpr Scrambled(const char (&plain)[N]) : chars{}
    {
        for (size_t i = 0; i + 1 < N; ++i) chars[i] = plain[i] ^ credit_key;
    }
};

constexpr Scrambled first_credit("Sendaro v3.00 - relays a text file to the caller on line");
constexpr Scrambled second_credit("The line is left as the host set it; the caller stays on line.");

template <size_t N>
void show_credit(const Scrambled<N>& credit)
{
    char plain[N];
    for (size_t i = 0; i + 1 < N; ++i) plain[i] = credit.chars[i] ^ credit_key;
    show_line(plain, N - 1);
}

char upper_case(char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

// Finds a comma from a position on; 0 when there is none.
uint16_t comma_position(const CommandText& text, uint16_t from)
{
    for (uint16_t position = from; position <= text.length; ++position)
        if (text.at(position) == ',') return position;
    return 0;
}

// Reads one character as a number: a digit is its value, "%" does not read
// as a number at all, anything else reads as 0.
int16_t field_value(char c)
{
    if (c == '%') report_error(Failure::type_mismatch, step::opening);
    return c >= '0' && c <= '9' ? c - '0' : 0;
}

}  // namespace

CommandText read_command_text()
{
    const char* tail = dos::command_tail();
    CommandText text;
    uint16_t i = 0;
    while (i < dos::command_tail_size && tail[i] == ' ') ++i;
    for (; i < dos::command_tail_size && tail[i] != '\r' && tail[i] != 0 && !text.full(); ++i) text.append(upper_case(tail[i]));
    return text;
}

bool check_command_syntax(const CommandText& command_text)
{
    return comma_position(command_text, 1) == 2 && comma_position(command_text, 3) == 4;
}

void print_usage()
{
    show_credit(first_credit);
    show_credit(second_credit);
    show_line("", 0);
    const TextView syntax = "Syntax error. Usage: SENDARO port,irq,filename";
    show_line(syntax.chars, syntax.length);
    dos::end_program(0);
}

CommandFields take_command_fields(const CommandText& command_text)
{
    CommandFields fields;
    fields.port_number = field_value(command_text.at(1));
    field_value(command_text.at(3));  // the irq field: read, never used
    fields.file_name.append(command_text.chars + file_name_position - 1, command_text.length - (file_name_position - 1));
    return fields;
}
