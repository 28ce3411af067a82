// Test-only oracle: reads cases on standard input, one per line, fields separated by tabs, and
// prints one result line per case with the reference runtime's decimal. See README.md.
using System;
using System.Globalization;
using System.IO;
using System.Text;

static class DecimalReference
{
    static readonly CultureInfo Inv = CultureInfo.InvariantCulture;

    static readonly NumberFormatInfo Comma = MakeComma();

    static NumberFormatInfo MakeComma()
    {
        var info = (NumberFormatInfo)NumberFormatInfo.InvariantInfo.Clone();
        info.NumberDecimalSeparator = ",";
        info.NumberGroupSeparator = ".";
        return info;
    }

    static decimal D(string s) { return decimal.Parse(s, Inv); }

    static string T(decimal d) { return d.ToString(Inv); }

    static string FromHex(string hex)
    {
        var bytes = new byte[hex.Length / 2];
        for (int i = 0; i < bytes.Length; i++) bytes[i] = Convert.ToByte(hex.Substring(2 * i, 2), 16);
        return Encoding.UTF8.GetString(bytes);
    }

    static string Run(string[] f)
    {
        switch (f[0])
        {
            case "add": return T(D(f[1]) + D(f[2]));
            case "sub": return T(D(f[1]) - D(f[2]));
            case "mul": return T(D(f[1]) * D(f[2]));
            case "div": return T(D(f[1]) / D(f[2]));
            case "mod": return T(D(f[1]) % D(f[2]));
            case "cmp": return decimal.Compare(D(f[1]), D(f[2])).ToString(Inv);
            case "parse": return T(decimal.Parse(FromHex(f[1]), Inv));
            case "fmt": return D(f[1]).ToString(f[2], Inv);
            case "parsecomma": return decimal.Parse(FromHex(f[1]), Comma).ToString(Comma);
            case "fmtcomma": return D(f[1]).ToString(f[2], Comma);
            case "round": return T(Math.Round(D(f[1]), int.Parse(f[2], Inv)));
            case "trunc": return T(decimal.Truncate(D(f[1])));
            case "floor": return T(decimal.Floor(D(f[1])));
            case "ceil": return T(decimal.Ceiling(D(f[1])));
            case "fromdouble": return T((decimal)BitConverter.Int64BitsToDouble(long.Parse(f[1], NumberStyles.HexNumber, Inv)));
            case "fromfloat":
                return T((decimal)BitConverter.ToSingle(BitConverter.GetBytes(uint.Parse(f[1], NumberStyles.HexNumber, Inv)), 0));
            case "todouble": return BitConverter.DoubleToInt64Bits((double)D(f[1])).ToString("x16", Inv);
            case "toint64": return ((long)D(f[1])).ToString(Inv);
            case "toint32": return ((int)D(f[1])).ToString(Inv);
        }
        return "unknown op";
    }

    static void Main()
    {
        var output = new StreamWriter(Console.OpenStandardOutput());
        string line;
        while ((line = Console.In.ReadLine()) != null)
        {
            string result;
            try { result = Run(line.Split('\t')); }
            catch (OverflowException) { result = "overflow"; }
            catch (DivideByZeroException) { result = "divide by zero"; }
            catch (FormatException) { result = "format"; }
            output.WriteLine(result);
        }
        output.Flush();
    }
}
